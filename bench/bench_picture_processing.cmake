# The libpng floor the working-copy operations are measured against.
find_package(PNG REQUIRED)
target_link_libraries(${name} PRIVATE PNG::PNG)
target_link_libraries(${name} PRIVATE korax_test_support)
