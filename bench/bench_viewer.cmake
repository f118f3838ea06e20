# The viewer's frame: the reference host with the real plug-in module and a large document, the
# messages a moving camera sends, and the view renderer into an offscreen target.
target_link_libraries(bench_viewer PRIVATE korax_viewer korax_test_support KORAXResourceManager)
add_dependencies(bench_viewer KORAXAppLabel)
target_compile_definitions(bench_viewer PRIVATE KORAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
# The floor beside it: the same number of quads from one atlas in one instanced call.
target_sources(bench_viewer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/viewer_floor.cpp)
