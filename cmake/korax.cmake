# korax_sources(VAR DIR...) collects the C++ sources under the given folders.
# Globbing with CONFIGURE_DEPENDS lets a new file join its folder's target without
# touching this build description.
function(korax_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Include layering. There is no include root for the whole tree: every folder is a target, and a
# target shows its folder under the folder's path from the repository root through an include
# folder of its own in the build tree that holds one symlink, e.g.
#   build/dev/include/korax_plugin_scene/plugin/scene -> <source>/plugin/scene
# That include folder is PUBLIC, so includes keep reading "plugin/scene/…" or "platform/…", yet only
# targets that link this one (directly or through what they link) find its headers: an include
# against the layering fails to compile where it is written. Symlinks keep the compiler on the
# source files themselves, so diagnostics, debuggers and dependency scanning see real paths.
function(korax_expose target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${path})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  # The folder is the build tree's; an installed target names its own include folder.
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# korax_part(TARGET FOLDER [ARCHIVE] [DEPENDS target...]) makes the sources under FOLDER (a path
# from the repository root) one library that shows FOLDER and uses exactly the targets it depends
# on. Without ARCHIVE it is an object library, gathered into one archive by its aggregate
# (korax_label_impl); with ARCHIVE it is a static library of its own, which programs link with
# what it depends on, in the order CMake takes from these edges (the host's folders). Either way
# the dependencies between parts must form a DAG.
function(korax_part target folder)
  cmake_parse_arguments(PART "ARCHIVE" "" "DEPENDS;SOURCES" ${ARGN})
  if(PART_SOURCES)
    set(sources ${PART_SOURCES})
  else()
    korax_sources(sources ${CMAKE_SOURCE_DIR}/${folder})
  endif()
  if(PART_ARCHIVE)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} OBJECT ${sources})
  endif()
  korax_expose(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${PART_DEPENDS})
endfunction()
