# The census and the dump of the reference host, with the real plug-in module loaded with dlopen.
target_link_libraries(test_${area} PRIVATE korax_host_reports korax_test_support)
add_dependencies(test_${area} KORAXAppLabel)
