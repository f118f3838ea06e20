# The tests run the built host and make their GIS data with GDAL, and check positions with PROJ.
find_package(nlohmann_json 3 REQUIRED)
find_package(GDAL CONFIG REQUIRED)
find_package(PROJ CONFIG REQUIRED)
target_sources(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests/host/cli/host_runner.cpp)
target_link_libraries(test_${area} PRIVATE nlohmann_json::nlohmann_json GDAL::GDAL PROJ::proj korax_host_gis)
add_dependencies(test_${area} korax-host KORAXAppLabel)
