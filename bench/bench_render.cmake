# The frame benchmark runs the reference host with the real plug-in module and the sample
# document, and draws with the host's renderer.
target_link_libraries(bench_render PRIVATE korax_test_support korax_host_render KORAXResourceManager)
add_dependencies(bench_render KORAXAppLabel)
target_compile_definitions(bench_render PRIVATE KORAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
