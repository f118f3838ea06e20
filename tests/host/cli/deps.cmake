# The tests run the built host binary, and read its JSON output.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(test_${area} PRIVATE nlohmann_json::nlohmann_json)
add_dependencies(test_${area} korax-host)
# The run cases load the plug-in module from the build tree; --version answers the project's.
add_dependencies(test_${area} KORAXAppLabel)
target_compile_definitions(test_${area} PRIVATE KORAX_VERSION="${PROJECT_VERSION}")
