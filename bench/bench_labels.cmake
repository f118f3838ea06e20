# The labels benchmark runs in the reference host's environment (clock, main window, private
# settings folder) and reads its signboard picture from the repository's overlay pictures.
target_link_libraries(bench_labels PRIVATE korax_test_support KORAXResourceManager)
target_compile_definitions(bench_labels PRIVATE KORAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The floors that must reach the bench host only through the SDK interfaces, as the plug-in does.
target_sources(bench_labels PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/label_floors.cpp)
