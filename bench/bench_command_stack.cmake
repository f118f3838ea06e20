# One change recorded and undone in documents of growing size: the host's model alone.
target_link_libraries(bench_command_stack PRIVATE korax_host_model korax_host_records)
