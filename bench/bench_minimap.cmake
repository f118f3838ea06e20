# Its library folder is a test folder.
target_link_libraries(bench_minimap PRIVATE korax_test_support)
