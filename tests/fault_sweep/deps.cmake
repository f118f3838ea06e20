# The sweep plays the example sessions on the reference host in-process, loading the real
# plug-in module with dlopen.
target_link_libraries(test_${area} PRIVATE korax_host_session)
add_dependencies(test_${area} KORAXAppLabel)
target_compile_definitions(test_${area} PRIVATE KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
