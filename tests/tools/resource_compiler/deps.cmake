# The resource compiler: its reader in-process, and the tool itself as the build runs it.
target_link_libraries(test_${area} PRIVATE korax_resource_script)
add_dependencies(test_${area} korax-rc)
target_compile_definitions(test_${area} PRIVATE KORAX_RC_TOOL="$<TARGET_FILE:korax-rc>")
