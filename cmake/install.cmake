# What `cmake --install` lays out for a host developer:
#
#   bin/korax-host                         the reference host
#   lib/libKORAXAppLabel.so                the plug-in module (a host loads it with dlopen)
#   lib/libKORAXResourceManager.so         the picture-library module the plug-in uses
#   lib/libkorax_platform.so               the platform the modules and the SDK types run on
#   lib/libkorax_sdk.a                     the SDK records' out-of-line members
#   include/korax/sdk/…, include/korax/platform/…
#                                          the SDK headers and the platform headers they include,
#                                          so that #include "sdk/entry.h" works as in this tree
#   lib/cmake/KORAXAppLabel/               find_package(KORAXAppLabel CONFIG): imported targets
#   lib/pkgconfig/korax-app-label.pc       the same for pkg-config
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# korax_header_closure(OUT HEADER...): the headers (paths from the repository root) and every
# header of the repository they include, directly or not.
function(korax_header_closure out)
  set(todo ${ARGN})
  set(seen)
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${header})
    file(STRINGS ${CMAKE_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${CMAKE_SOURCE_DIR}/${included})
        list(APPEND todo ${included})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

file(GLOB KORAX_SDK_ROOT_HEADERS RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sdk/*.h)
korax_header_closure(KORAX_SDK_HEADERS ${KORAX_SDK_ROOT_HEADERS})
foreach(header IN LISTS KORAX_SDK_HEADERS)
  if(NOT header MATCHES "^(sdk|platform)/")
    # The SDK stands on its own: a host never sees the plug-in's or the host's internals.
    message(FATAL_ERROR "the SDK header closure reaches ${header}")
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korax/${folder})
endforeach()

# Installed binaries find their libraries beside them (lib/) or in ../lib from bin/.
set_target_properties(KORAXAppLabel KORAXResourceManager korax_platform PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(korax-host PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS korax-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS KORAXAppLabel KORAXResourceManager korax_platform
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS korax_sdk ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(KORAX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KORAXAppLabel)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KORAXAppLabelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/KORAXAppLabelConfig.cmake
  INSTALL_DESTINATION ${KORAX_PACKAGE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_BINDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/KORAXAppLabelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/KORAXAppLabelConfig.cmake
  ${CMAKE_BINARY_DIR}/package/KORAXAppLabelConfigVersion.cmake DESTINATION ${KORAX_PACKAGE_DIR})

# pkg-config paths are made relative to the .pc file, so the installed tree can be moved.
file(RELATIVE_PATH KORAX_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${CMAKE_CURRENT_LIST_DIR}/korax-app-label.pc.in ${CMAKE_BINARY_DIR}/package/korax-app-label.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/korax-app-label.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
