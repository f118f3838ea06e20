# The fake environment (clock, pointer, keys, main window, private settings folder) is the core tests'.
target_sources(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/fake_host.cpp)
