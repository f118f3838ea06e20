# The import is measured on the library itself.
target_link_libraries(${name} PRIVATE KORAXResourceManager korax_test_support)
