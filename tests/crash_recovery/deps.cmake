# Documents are written by the host's document code; the library is the resource manager's.
target_link_libraries(test_${area} PRIVATE korax_host_document korax_test_support KORAXResourceManager)
