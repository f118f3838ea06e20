# The platform's pictures; the tests make their fixture pictures with the reference codecs themselves.
target_link_libraries(test_${area} PRIVATE korax_platform)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(GIF REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(test_${area} PRIVATE PNG::PNG JPEG::JPEG TIFF::TIFF GIF::GIF ZLIB::ZLIB)
# Fixture layouts are written with designated initializers that leave the other fields at their defaults.
target_compile_options(test_${area} PRIVATE -Wno-missing-field-initializers)
