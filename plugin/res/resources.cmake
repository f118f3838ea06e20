# The plug-in's own resources: resources.rc (bitmaps, the cursor, the dialog templates) and the
# files it names become one table compiled into the plug-in; RegisterPluginResources hands it to
# the platform at module attach. korax-rc lists in the depfile every file it read (the script,
# resource_ids.h, the pictures), so changing any of them makes the table again.
set(KORAX_RESOURCE_DATA ${CMAKE_CURRENT_BINARY_DIR}/plugin_resource_data.cpp)
add_custom_command(
  OUTPUT ${KORAX_RESOURCE_DATA}
  COMMAND korax-rc ${CMAKE_CURRENT_LIST_DIR}/resources.rc ${KORAX_RESOURCE_DATA}
          ${KORAX_RESOURCE_DATA}.d KORAXAppLabel PluginResourceTable
  DEPENDS korax-rc ${CMAKE_CURRENT_LIST_DIR}/resources.rc ${CMAKE_CURRENT_LIST_DIR}/resource_ids.h
  DEPFILE ${KORAX_RESOURCE_DATA}.d
  COMMENT "Compiling the plug-in's resources"
  VERBATIM)

korax_plugin_part(res SOURCES ${KORAX_RESOURCE_DATA} ${CMAKE_CURRENT_LIST_DIR}/plugin_resources.cpp
  DEPENDS korax_platform)
