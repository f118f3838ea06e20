# The shipped module libKORAXAppLabel.so: the whole plug-in archive in one shared library.
# Everything is hidden except what the code marks with KORAX_LABEL_API (the entry function and
# the exported class), so the host sees only the documented symbols.
set_target_properties(korax_label_impl PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  C_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

# module.cpp is already in the archive; the library needs one (empty) source of its own only
# because CMake wants one.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/module_link_unit.cpp
  CONTENT "// The module's code is the korax_label_impl archive, linked whole.\n")
add_library(KORAXAppLabel SHARED ${CMAKE_CURRENT_BINARY_DIR}/module_link_unit.cpp)
set_target_properties(KORAXAppLabel PROPERTIES
  OUTPUT_NAME KORAXAppLabel
  PREFIX lib
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(KORAXAppLabel PRIVATE
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,korax_label_impl>" korax_sdk korax_platform)
# The host interfaces' archive stays inside the module; nothing of it is re-exported.
target_link_options(KORAXAppLabel PRIVATE "LINKER:--exclude-libs,libkorax_sdk.a")
# A symbol left undefined would only show when the host loads the module; report it at link
# time instead. Sanitizer runtimes come from the executable, so those builds cannot check.
if(NOT KORAX_SANITIZE AND NOT KORAX_FUZZ)
  target_link_options(KORAXAppLabel PRIVATE "LINKER:--no-undefined")
endif()
