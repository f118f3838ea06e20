# The platform stand-in alone.
target_link_libraries(test_${area} PRIVATE korax_platform)
