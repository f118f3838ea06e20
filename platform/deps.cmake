# Picture codecs behind the platform's picture class.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(GIF REQUIRED)
target_link_libraries(korax_platform PRIVATE PNG::PNG JPEG::JPEG TIFF::TIFF GIF::GIF)
