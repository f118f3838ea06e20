# korax-host: the reference host application, one object library per folder, from the bottom:
#   base      the host's one error type (host/host_error.h)
#   records   label records through the plug-in's exported class, record layouts
#   document  the document model and its JSON form
#   runtime   the in-memory scene behind every host interface, plug-in loading, journal, faults
#   render    the view drawn with OpenGL ES through EGL
#   session   session scripts played against the plug-in
#   gis       GIS data in and out with GDAL/OGR, coordinate reference systems with PROJ
#   packs     the overlay pictures the host ships for a new library
#   cli       the command line's subcommands
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

add_library(korax_host_base INTERFACE)
korax_expose(korax_host_base host/host_error.h)

# The record tools call the plug-in's exported class, which the final link supplies: the module
# for the executable, the plug-in archive for tests.
korax_part(korax_host_records host/records DEPENDS korax_host_base korax_sdk)
# Documents are read and written through the platform's bounded, synced file functions.
korax_part(korax_host_document host/document DEPENDS korax_host_records korax_platform nlohmann_json::nlohmann_json)
korax_part(korax_host_services host/runtime DEPENDS
  korax_host_document korax_host_records korax_sdk korax_platform KORAXResourceManager ${CMAKE_DL_LIBS})
include(${CMAKE_CURRENT_SOURCE_DIR}/render/render.cmake)
korax_part(korax_host_session host/session DEPENDS korax_host_render korax_host_services)

# The host's model, services, renderer and session player in one archive, so tests run the same
# host in-process.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/host_runtime_unit.cpp
  CONTENT "// The host runtime's code is its parts' objects.\n")
add_library(korax_host_runtime STATIC ${CMAKE_CURRENT_BINARY_DIR}/host_runtime_unit.cpp)
target_link_libraries(korax_host_runtime PUBLIC
  korax_host_records korax_host_document korax_host_services korax_host_render korax_host_session)

# GIS data in and out (GDAL/OGR) and coordinate reference systems (PROJ), for the command line;
# the plug-in never sees either.
find_package(GDAL CONFIG REQUIRED)
find_package(PROJ CONFIG REQUIRED)
korax_part(korax_host_gis host/gis DEPENDS korax_host_services GDAL::GDAL PROJ::proj)

include(${CMAKE_CURRENT_SOURCE_DIR}/packs/packs.cmake)
korax_part(korax_host_cli host/cli DEPENDS korax_host_runtime korax_host_gis korax_host_packs KORAXResourceManager
  CLI11::CLI11)
add_executable(korax-host ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
# The host sees the plug-in only through its exported class, so it links the module itself.
target_link_libraries(korax-host PRIVATE
  korax_host_cli korax_host_gis korax_host_packs korax_host_runtime KORAXAppLabel KORAXResourceManager)
# --version answers the project's version.
target_compile_definitions(korax-host PRIVATE KORAX_VERSION="${PROJECT_VERSION}")
include(${CMAKE_CURRENT_SOURCE_DIR}/viewer/viewer.cmake)
