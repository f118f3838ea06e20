# What a person reads after installing: the manual page korax-host(1) and bash completion, both
# written by korax-host itself from its command-line definitions at build time (so they list
# exactly the commands and options it takes), and the package documents under share/doc.
set(KORAX_DOCS_DIR ${CMAKE_BINARY_DIR}/package/docs)
set(KORAX_MAN_PAGE ${KORAX_DOCS_DIR}/korax-host.1)
set(KORAX_COMPLETION ${KORAX_DOCS_DIR}/korax-host.bash-completion)
add_custom_command(OUTPUT ${KORAX_MAN_PAGE} ${KORAX_MAN_PAGE}.gz ${KORAX_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORAX_DOCS_DIR}
  COMMAND korax-host --write-docs ${KORAX_DOCS_DIR}
  COMMAND gzip -9nkf ${KORAX_MAN_PAGE}
  DEPENDS korax-host
  COMMENT "Writing the manual page and the completion of korax-host"
  VERBATIM)

# Debian wants the changelog gzipped beside the copyright file in every package's doc folder.
set(KORAX_CHANGELOG ${KORAX_DOCS_DIR}/changelog)
add_custom_command(OUTPUT ${KORAX_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORAX_DOCS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${KORAX_CHANGELOG}
  COMMAND gzip -9nf ${KORAX_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(korax_documents ALL DEPENDS ${KORAX_MAN_PAGE}.gz ${KORAX_COMPLETION} ${KORAX_CHANGELOG}.gz)

install(FILES ${KORAX_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
install(FILES ${KORAX_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME korax-host COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright ${KORAX_CHANGELOG}.gz
  DESTINATION ${KORAX_DOC_DIR}/korax-app-label COMPONENT runtime)
# The README is the front door; the pages it points to come with it.
install(FILES ${CMAKE_SOURCE_DIR}/docs/user-guide.md ${CMAKE_SOURCE_DIR}/docs/reference.md
  ${CMAKE_SOURCE_DIR}/docs/ARCHITECTURE.md ${CMAKE_SOURCE_DIR}/docs/testing.md
  DESTINATION ${KORAX_DOC_DIR}/korax-app-label/docs COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/sdk/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright ${KORAX_CHANGELOG}.gz
  DESTINATION ${KORAX_DOC_DIR}/korax-app-label-dev COMPONENT dev)
