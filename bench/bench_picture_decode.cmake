find_package(PNG REQUIRED)
target_link_libraries(bench_picture_decode PRIVATE PNG::PNG)
