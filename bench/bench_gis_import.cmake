# The release korax-host started as a user starts it, on GIS data this benchmark makes with GDAL.
find_package(GDAL CONFIG REQUIRED)
target_link_libraries(bench_gis_import PRIVATE GDAL::GDAL)
add_dependencies(bench_gis_import korax-host KORAXAppLabel)
target_compile_definitions(bench_gis_import PRIVATE KORAX_HOST_FILE="$<TARGET_FILE:korax-host>")
