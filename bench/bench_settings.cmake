# Its settings folder is a test folder.
target_link_libraries(bench_settings PRIVATE korax_test_support)
