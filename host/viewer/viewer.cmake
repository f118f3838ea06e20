# korax-host view: the viewer's window (SDL2 with an OpenGL ES 3 context) and chrome (Dear ImGui,
# its SDL2 and OpenGL 3 back ends from Debian's libimgui.a).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORAX_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(KORAX_IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(KORAX_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# Everything but the command's own file is one archive, so tests and benchmarks reach its parts.
korax_sources(HOST_VIEWER_SOURCES ${CMAKE_CURRENT_LIST_DIR})
list(REMOVE_ITEM HOST_VIEWER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_command.cpp)
add_library(korax_viewer STATIC ${HOST_VIEWER_SOURCES})
korax_expose(korax_viewer host/viewer)
target_link_libraries(korax_viewer PUBLIC korax_host_session korax_host_reports korax_host_render korax_host_services
  korax_host_picking korax_host_document korax_host_gis KORAXResourceManager korax_platform
  PkgConfig::KORAX_SDL2 PkgConfig::KORAX_IMGUI PkgConfig::KORAX_FONTCONFIG ${CMAKE_DL_LIBS})

# The subcommand's file, registered by main beside the other subcommands.
korax_part(korax_host_view_command host/viewer SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_command.cpp
  DEPENDS korax_viewer korax_host_cli)
target_link_libraries(korax-host PRIVATE korax_host_view_command)
