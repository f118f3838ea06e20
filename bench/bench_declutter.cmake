# Runs in the reference host's environment, as the labels benchmark does.
target_link_libraries(bench_declutter PRIVATE korax_test_support)
target_compile_definitions(bench_declutter PRIVATE KORAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
