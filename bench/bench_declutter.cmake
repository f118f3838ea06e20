# Runs in the core tests' fake environment, as the labels benchmark does.
target_sources(bench_declutter PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/fake_host.cpp)
target_link_libraries(bench_declutter PRIVATE KORAXResourceManager)
target_compile_definitions(bench_declutter PRIVATE KORAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
