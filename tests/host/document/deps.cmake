# The document reader and writer alone.
target_link_libraries(test_${area} PRIVATE korax_host_document)
