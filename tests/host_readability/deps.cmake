# The readability tests run the real plug-in module (dlopen) in the reference host, as the census
# does; the plug-in archive comes again after the host runtime, which calls the plug-in's exported
# class. The signboard library folder is set through the picture library the module shares.
target_link_libraries(test_${area} PRIVATE korax_host_runtime korax_label_impl KORAXResourceManager)
add_dependencies(test_${area} KORAXAppLabel)
target_compile_definitions(test_${area} PRIVATE KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
