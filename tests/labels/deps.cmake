# The fake environment (clock, pointer, main window, private settings folder) is the core tests'.
target_sources(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/fake_host.cpp)
# The reload finds signboard pictures in the picture library's folder.
target_link_libraries(test_${area} PRIVATE KORAXResourceManager)
