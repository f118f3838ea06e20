# The reference host in-process, with a plug-in of the test's own or the real module loaded with
# dlopen.
target_link_libraries(test_${area} PRIVATE korax_host_services korax_test_support)
add_dependencies(test_${area} KORAXAppLabel)
