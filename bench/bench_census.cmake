# The label census the viewer's panel takes: the reference host with the real plug-in module.
target_link_libraries(bench_census PRIVATE korax_host_reports korax_test_support)
add_dependencies(bench_census KORAXAppLabel)
target_compile_definitions(bench_census PRIVATE KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
