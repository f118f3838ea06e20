# The renderer is part of the host runtime; the plug-in tests load the real module with dlopen,
# and the plug-in archive comes again after the runtime, which calls the plug-in's exported class.
target_link_libraries(test_${area} PRIVATE korax_host_runtime korax_label_impl KORAXResourceManager)
add_dependencies(test_${area} KORAXAppLabel)
target_compile_definitions(test_${area} PRIVATE KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
# The command-line tests run the built host.
add_dependencies(test_${area} korax-host)
target_compile_definitions(test_${area} PRIVATE KORAX_HOST_BINARY="$<TARGET_FILE:korax-host>")
