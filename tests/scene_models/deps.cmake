# Signboard pictures come from the picture library's folder, so the plug-in archive needs the
# library; the tests also set the library folder themselves.
target_link_libraries(test_${area} PRIVATE KORAXResourceManager)
