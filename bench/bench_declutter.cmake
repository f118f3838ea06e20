# Runs in the reference host's environment, as the labels benchmark does.
target_link_libraries(bench_declutter PRIVATE korax_test_support)
