# korax-host: the reference host application.
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

# The host's model, services and session player (with the document model they read), built once
# so tests run the same host in-process. Its record tools call the plug-in's exported class, which
# the final link supplies: the module for the executable, the plug-in archive for tests.
korax_sources(HOST_RUNTIME_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/runtime
  ${CMAKE_CURRENT_SOURCE_DIR}/document ${CMAKE_CURRENT_SOURCE_DIR}/records)
list(REMOVE_ITEM HOST_SOURCES ${HOST_RUNTIME_SOURCES})
add_library(korax_host_runtime STATIC ${HOST_RUNTIME_SOURCES})
target_link_libraries(korax_host_runtime PUBLIC
  nlohmann_json::nlohmann_json korax_sdk korax_platform ${CMAKE_DL_LIBS})
include(${CMAKE_CURRENT_SOURCE_DIR}/render/render.cmake)

add_executable(korax-host ${HOST_SOURCES})
# The host sees the plug-in only through its exported class, so it links the module itself.
target_link_libraries(korax-host PRIVATE
  korax_host_runtime nlohmann_json::nlohmann_json CLI11::CLI11 korax_platform korax_sdk KORAXAppLabel KORAXResourceManager)
# --version answers the project's version.
target_compile_definitions(korax-host PRIVATE KORAX_VERSION="${PROJECT_VERSION}")
include(${CMAKE_CURRENT_SOURCE_DIR}/packs/packs.cmake)
