# Documents are written by the host's document code (which calls the plug-in's record class, so
# the plug-in archive follows it); the library is the resource manager's.
target_link_libraries(test_${area} PRIVATE korax_host_runtime korax_label_impl KORAXResourceManager)
