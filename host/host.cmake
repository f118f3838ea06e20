# korax-host: the reference host application, one static library per folder, named after it,
# from the bottom:
#   base      the host's one error type (host/host_error.h)
#   records   label records through the plug-in's exported class, record layouts
#   document  the document model and its JSON form, label nodes found by name
#   model     the host's stores: environment, journal, message bus, model tree, scene and screen
#             objects
#   picking   the camera model, lines of sight through the view, what the scene shows along one
#   module    the plug-in module, loaded with dlopen
#   services  the in-memory host: its state, the interfaces over it, the reference host
#   render    the view drawn with OpenGL ES through EGL
#   reports   the label census and the state dump
#   session   session scripts and the editing steps played against the plug-in
#   gis       GIS data in and out with GDAL/OGR, coordinate reference systems with PROJ
#   packs     the overlay pictures the host ships for a new library
#   cli       the command line's subcommands
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

add_library(korax_host_base INTERFACE)
korax_expose(korax_host_base host/host_error.h)

# The plug-in's exported class, which the host's record tools and editing call: a program has it
# from the shipped module, as the host application does, unless it sets KORAX_PLUGIN_ARCHIVE and
# has it from the plug-in's archive (tests, benchmarks and fuzz targets, which reach the plug-in's
# parts as well and must not hold it twice).
add_library(korax_label_class INTERFACE)
target_link_libraries(korax_label_class INTERFACE korax_sdk
  "$<IF:$<BOOL:$<TARGET_PROPERTY:KORAX_PLUGIN_ARCHIVE>>,korax_label_impl,KORAXAppLabel>")

korax_part(korax_host_records host/records ARCHIVE DEPENDS korax_host_base korax_sdk korax_label_class)
# Documents are read and written through the platform's bounded, synced file functions.
korax_part(korax_host_document host/document ARCHIVE DEPENDS korax_host_records korax_platform nlohmann_json::nlohmann_json)
korax_part(korax_host_model host/model ARCHIVE DEPENDS korax_host_document korax_sdk korax_platform)
korax_part(korax_host_picking host/picking ARCHIVE DEPENDS korax_host_model korax_sdk korax_platform)
korax_part(korax_host_module host/module ARCHIVE DEPENDS korax_host_base korax_host_model korax_sdk ${CMAKE_DL_LIBS})
korax_part(korax_host_services host/services ARCHIVE DEPENDS
  korax_host_model korax_host_picking korax_host_module korax_host_document korax_sdk korax_platform)
include(${CMAKE_CURRENT_SOURCE_DIR}/render/render.cmake)
korax_part(korax_host_reports host/reports ARCHIVE DEPENDS korax_host_services korax_host_records)
korax_part(korax_host_session host/session ARCHIVE DEPENDS
  korax_host_render korax_host_reports korax_host_services korax_host_records korax_label_class KORAXResourceManager)

# GIS data in and out (GDAL/OGR) and coordinate reference systems (PROJ), for the command line;
# the plug-in never sees either.
find_package(GDAL CONFIG REQUIRED)
find_package(PROJ CONFIG REQUIRED)
korax_part(korax_host_gis host/gis ARCHIVE DEPENDS korax_host_services korax_host_picking GDAL::GDAL PROJ::proj)

include(${CMAKE_CURRENT_SOURCE_DIR}/packs/packs.cmake)
korax_part(korax_host_cli host/cli ARCHIVE DEPENDS
  korax_host_session korax_host_render korax_host_gis korax_host_packs KORAXResourceManager CLI11::CLI11)
add_executable(korax-host ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
# The host sees the plug-in only through its exported class, from the module (korax_label_class).
target_link_libraries(korax-host PRIVATE korax_host_cli)
# --version answers the project's version.
target_compile_definitions(korax-host PRIVATE KORAX_VERSION="${PROJECT_VERSION}")
include(${CMAKE_CURRENT_SOURCE_DIR}/viewer/viewer.cmake)
