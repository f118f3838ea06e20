# The overlay pictures korax-host ships: compiled into the executable, and laid into the packs
# folder of a library folder the host creates.
set(KORAX_PACKS_PICTURES
  ${CMAKE_SOURCE_DIR}/examples/packs/Camera.png
  ${CMAKE_SOURCE_DIR}/examples/packs/NorthLabel.png)
set(KORAX_PACKS_DATA ${CMAKE_CURRENT_BINARY_DIR}/shipped_packs_data.cpp)
add_custom_command(
  OUTPUT ${KORAX_PACKS_DATA}
  COMMAND ${CMAKE_COMMAND} -DOUT=${KORAX_PACKS_DATA} "-DFILES=${KORAX_PACKS_PICTURES}"
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_packs.cmake
  DEPENDS ${KORAX_PACKS_PICTURES} ${CMAKE_CURRENT_LIST_DIR}/embed_packs.cmake
  COMMENT "Embedding the host's packs pictures"
  VERBATIM)
korax_part(korax_host_packs host/packs ARCHIVE SOURCES ${KORAX_PACKS_DATA})
