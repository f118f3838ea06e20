# The platform's fonts alone.
target_link_libraries(test_${area} PRIVATE korax_platform)
