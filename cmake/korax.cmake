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
