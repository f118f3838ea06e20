# The view's renderer (OpenGL ES 3 through EGL) belongs to the host runtime: sessions render
# frames, and tests render in-process.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORAX_GLES REQUIRED IMPORTED_TARGET egl glesv2)
korax_sources(HOST_RENDER_SOURCES ${CMAKE_CURRENT_LIST_DIR})
list(REMOVE_ITEM HOST_SOURCES ${HOST_RENDER_SOURCES})
target_sources(korax_host_runtime PRIVATE ${HOST_RENDER_SOURCES})
target_link_libraries(korax_host_runtime PUBLIC PkgConfig::KORAX_GLES)
