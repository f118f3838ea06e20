# The plug-in in the reference host.
target_link_libraries(test_${area} PRIVATE korax_test_support)
# The module test loads the shipped module as the host does.
add_dependencies(test_${area} KORAXAppLabel)
