target_link_libraries(${fuzz_target} PRIVATE korax_host_session)
