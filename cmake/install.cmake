# What `cmake --install` lays out, <libdir> being lib/<multiarch> (lib/x86_64-linux-gnu):
#
#   bin/korax-host                               the reference host
#   <libdir>/korax-host/libKORAXAppLabel.so.1    the plug-in module (a host loads it with dlopen)
#   <libdir>/korax-host/libKORAXResourceManager.so.1
#                                                the picture-library module the plug-in uses
#   <libdir>/libkorax_platform.so.1              the platform the modules and the SDK types run on
#   <libdir>/libkorax_sdk.a                      the SDK records' out-of-line members
#   include/korax/sdk/…, include/korax/platform/…
#                                                the SDK headers and the platform headers they
#                                                include, so that #include "sdk/entry.h" works as
#                                                in this tree
#   <libdir>/cmake/KORAXAppLabel/                find_package(KORAXAppLabel CONFIG): imported targets
#   <libdir>/pkgconfig/korax-app-label.pc        the same for pkg-config
#   share/man/man1/korax-host.1.gz, share/bash-completion/completions/korax-host
#   share/doc/korax-app-label{,-dev}/            README, copyright, changelog (and docs/ pages)
#
# Each file belongs to one of two components, which are the two Debian packages (cmake/package.cmake):
# `runtime` (what running korax-host needs) and `dev` (what building a host needs).

# Libraries go to the multiarch folder wherever the prefix is, as Debian lays them out. A build
# tree configured before kept GNUInstallDirs' plain "lib"; it moves once, and a folder chosen
# after that stays.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT KORAX_LIBDIR_CHOSEN)
  if(NOT DEFINED CMAKE_INSTALL_LIBDIR OR CMAKE_INSTALL_LIBDIR STREQUAL "lib")
    set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (lib/<multiarch>)" FORCE)
  endif()
  set(KORAX_LIBDIR_CHOSEN ON CACHE INTERNAL "CMAKE_INSTALL_LIBDIR was set to the multiarch folder once")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KORAX_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/korax-host)
set(KORAX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc)

# Shared libraries carry the major version in their SONAME (libKORAXAppLabel.so.1); the build tree
# and the dev package also hold the unversioned name.
set_target_properties(korax_platform KORAXAppLabel KORAXResourceManager PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
# How the host finds the installed module: its SONAME in the module folder, relative to bin/.
file(RELATIVE_PATH KORAX_MODULE_DIR_FROM_BIN /root/${CMAKE_INSTALL_BINDIR} /root/${KORAX_MODULE_DIR})
target_compile_definitions(korax_host_module PRIVATE
  KORAX_PLUGIN_FILE_NAME="libKORAXAppLabel.so.${PROJECT_VERSION_MAJOR}"
  KORAX_MODULE_DIR_FROM_BIN="${KORAX_MODULE_DIR_FROM_BIN}")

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
  install(FILES ${CMAKE_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korax/${folder}
    COMPONENT dev)
endforeach()

# The SDK's headers need C++20 (std::strong_ordering, char8_t, …): a host that links the platform
# gets the standard with it, whatever its compiler's default is.
target_compile_features(korax_platform PUBLIC cxx_std_20)
target_include_directories(korax_platform INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/korax>)
# A host that derives from the exported class links the module and builds on the SDK's records.
target_link_libraries(KORAXAppLabel INTERFACE korax_sdk)

# Installed binaries find the modules and the platform where the layout above puts them, wherever
# the tree was unpacked (a Debian package's files in a scratch root work as well as in /usr).
file(RELATIVE_PATH KORAX_LIBDIR_FROM_MODULES /root/${KORAX_MODULE_DIR} /root/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH KORAX_LIBDIR_FROM_BIN /root/${CMAKE_INSTALL_BINDIR} /root/${CMAKE_INSTALL_LIBDIR})
string(REGEX REPLACE "/$" "" KORAX_LIBDIR_FROM_MODULES "${KORAX_LIBDIR_FROM_MODULES}")
string(REGEX REPLACE "/$" "" KORAX_LIBDIR_FROM_BIN "${KORAX_LIBDIR_FROM_BIN}")
set_target_properties(KORAXAppLabel KORAXResourceManager PROPERTIES
  INSTALL_RPATH "$ORIGIN;$ORIGIN/${KORAX_LIBDIR_FROM_MODULES}")
set_target_properties(korax-host PROPERTIES
  INSTALL_RPATH "$ORIGIN/${KORAX_MODULE_DIR_FROM_BIN};$ORIGIN/${KORAX_LIBDIR_FROM_BIN}")
set_target_properties(korax_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(korax_sdk PROPERTIES EXPORT_NAME sdk)

install(TARGETS korax-host EXPORT KORAXAppLabelTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS korax_platform EXPORT KORAXAppLabelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(TARGETS KORAXAppLabel KORAXResourceManager EXPORT KORAXAppLabelTargets
  LIBRARY DESTINATION ${KORAX_MODULE_DIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(TARGETS korax_sdk EXPORT KORAXAppLabelTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)

set(KORAX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KORAXAppLabel)
install(EXPORT KORAXAppLabelTargets NAMESPACE KORAXAppLabel:: DESTINATION ${KORAX_PACKAGE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KORAXAppLabelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/KORAXAppLabelConfig.cmake
  INSTALL_DESTINATION ${KORAX_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/KORAXAppLabelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/KORAXAppLabelConfig.cmake
  ${CMAKE_BINARY_DIR}/package/KORAXAppLabelConfigVersion.cmake DESTINATION ${KORAX_PACKAGE_DIR} COMPONENT dev)

# pkg-config paths are made relative to the .pc file, so the installed tree can be moved.
file(RELATIVE_PATH KORAX_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" KORAX_PC_TO_PREFIX "${KORAX_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/korax-app-label.pc.in ${CMAKE_BINARY_DIR}/package/korax-app-label.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/korax-app-label.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

include(${CMAKE_CURRENT_LIST_DIR}/documents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
