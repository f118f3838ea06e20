# The view's renderer (OpenGL ES 3 through EGL) draws the host runtime's state: sessions render
# frames, and tests render in-process.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORAX_GLES REQUIRED IMPORTED_TARGET egl glesv2)
korax_part(korax_host_render host/render ARCHIVE DEPENDS korax_host_services korax_host_document PkgConfig::KORAX_GLES)
