# The plug-in's own resources: resources.rc and the files it names become byte tables compiled
# into the plug-in (RegisterPluginResources hands them to the platform at module attach).
add_executable(korax_embed_resources ${CMAKE_CURRENT_LIST_DIR}/embed_resources.cpp)

set(KORAX_RESOURCE_DATA ${CMAKE_CURRENT_BINARY_DIR}/plugin_resource_data.cpp)
add_custom_command(
  OUTPUT ${KORAX_RESOURCE_DATA}
  COMMAND korax_embed_resources ${CMAKE_CURRENT_LIST_DIR}/resources.rc ${KORAX_RESOURCE_DATA}
          ${KORAX_RESOURCE_DATA}.d KORAXAppLabel PluginResourceTable
  DEPENDS korax_embed_resources ${CMAKE_CURRENT_LIST_DIR}/resources.rc
  DEPFILE ${KORAX_RESOURCE_DATA}.d
  COMMENT "Embedding the plug-in's resources"
  VERBATIM)

korax_plugin_part(res SOURCES ${KORAX_RESOURCE_DATA} ${CMAKE_CURRENT_LIST_DIR}/plugin_resources.cpp
  DEPENDS korax_platform)
include(${CMAKE_CURRENT_LIST_DIR}/dialogs.cmake)
