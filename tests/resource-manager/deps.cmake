# The store's tests open the database file themselves to check what the library wrote.
find_package(SQLite3 REQUIRED)
target_link_libraries(test_${area} PRIVATE KORAXResourceManager SQLite::SQLite3)
