# The scripted UI driver reads its steps as JSON.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(korax_platform PRIVATE nlohmann_json::nlohmann_json)
