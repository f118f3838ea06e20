# The tests play sessions on the reference host in-process and load the real plug-in module with
# dlopen; the sample-session tests run the built host.
target_link_libraries(test_${area} PRIVATE korax_host_session korax_test_support)
add_dependencies(test_${area} KORAXAppLabel korax-host)
target_compile_definitions(test_${area} PRIVATE KORAX_HOST_BINARY="$<TARGET_FILE:korax-host>")
