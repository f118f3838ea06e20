# The labels benchmark runs in the core tests' fake environment (clock, main window, private
# settings folder) and reads its signboard picture from the repository's overlay pictures.
target_sources(bench_labels PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/fake_host.cpp)
target_link_libraries(bench_labels PRIVATE KORAXResourceManager)
target_compile_definitions(bench_labels PRIVATE KORAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
