# `cpack` in a build tree makes the two Debian packages from the two install components:
#   korax-app-label      korax-host, the plug-in and the picture-library modules, the platform
#                        library, the manual page, completion and documents
#   korax-app-label-dev  the SDK: headers, the static SDK archive, the CMake package, the .pc file
# The packages install under /usr; their dependencies on system libraries are computed by
# dpkg-shlibdeps from the shared objects they hold.
# cpack installs what was built; it does not build the whole tree (tests, benchmarks) first.
# ./dev package builds the targets the packages hold.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korax-app-label)
set(CPACK_PACKAGE_VENDOR "KORAXAppLabel developers")
set(CPACK_PACKAGE_CONTACT "KORAXAppLabel developers <maintainers@korax-app-label.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "labels and signboards for a 3D scene application, with its reference host")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime dev)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME korax-app-label)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# The shlibs file tells packages built against libkorax_platform.so.1 what to depend on.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The host's pictures and texts: the CJK face the labels are drawn with, Mesa for the headless view.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-wqy-microhei, libegl-mesa0, libgl1-mesa-dri")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME korax-app-label-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The .pc file names the platform library's own dependencies for static links (Requires.private),
# and pkg-config wants their .pc files even for a shared link.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "korax-app-label (= ${PROJECT_VERSION}), libpng-dev, libjpeg-dev, libtiff-dev, libgif-dev, libfreetype-dev, libfontconfig-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "cmake, pkg-config")

include(CPack)
cpack_add_component(runtime DISPLAY_NAME "korax-host and the plug-in"
  DESCRIPTION "The reference host korax-host with the label plug-in module and the picture-library module.
korax-host creates and lists documents, encodes and decodes label records, plays session scripts,
manages the signboard picture library, renders a document's view to a PNG file and opens it in a
window.")
cpack_add_component(dev DISPLAY_NAME "SDK of the label plug-in" DEPENDS runtime
  DESCRIPTION "What a host application needs to load the label plug-in: the SDK headers (C++20), the
static SDK archive, the CMake package KORAXAppLabel and the pkg-config file korax-app-label.")
