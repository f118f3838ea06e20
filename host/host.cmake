# korax-host: the reference host application.
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

add_executable(korax-host ${HOST_SOURCES})
# The host sees the plug-in only through its exported class, so it links the module itself.
target_link_libraries(korax-host PRIVATE
  nlohmann_json::nlohmann_json CLI11::CLI11 korax_platform korax_sdk KORAXAppLabel)
