# The dispatch benchmark runs the plug-in in the reference host of the tests.
target_link_libraries(bench_dispatch PRIVATE korax_test_support)
