# The plug-in in the reference host.
target_link_libraries(test_${area} PRIVATE korax_test_support)
