# The INI store of the plug-in, without a host.
target_link_libraries(test_${area} PRIVATE korax_label_impl)
