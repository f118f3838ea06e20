# The plug-in in the reference host.
target_link_libraries(test_${area} PRIVATE korax_test_support)
# The tests look into the library's store and export files with SQLite of their own.
find_package(SQLite3 REQUIRED)
target_link_libraries(test_${area} PRIVATE KORAXResourceManager SQLite::SQLite3)
# JPEG sources are written with libjpeg (the platform has no JPEG encoder).
find_package(JPEG REQUIRED)
target_link_libraries(test_${area} PRIVATE JPEG::JPEG)
