# The dispatch benchmark runs against the core tests' recording host.
target_sources(bench_dispatch PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/fake_host.cpp)
