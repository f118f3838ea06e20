# The item store is an SQLite database; only the declarations marked KORAX_RM_API are exported.
find_package(SQLite3 REQUIRED)
target_link_libraries(KORAXResourceManager PRIVATE SQLite::SQLite3)
target_compile_definitions(KORAXResourceManager PRIVATE KORAX_RM_BUILDING)
set_target_properties(KORAXResourceManager PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# The windows read the values of their script steps as JSON.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(KORAXResourceManager PRIVATE nlohmann_json::nlohmann_json)
