# The renderer draws the reference host's state; the plug-in tests load the real module with
# dlopen, and some play sessions.
target_link_libraries(test_${area} PRIVATE korax_host_render korax_host_session korax_test_support)
add_dependencies(test_${area} KORAXAppLabel)
target_compile_definitions(test_${area} PRIVATE KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
# The command-line tests run the built host.
add_dependencies(test_${area} korax-host)
target_compile_definitions(test_${area} PRIVATE KORAX_HOST_BINARY="$<TARGET_FILE:korax-host>")
