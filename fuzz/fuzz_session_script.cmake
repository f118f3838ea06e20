# The host runtime calls the plug-in's record class, so the plug-in archive follows it.
target_link_libraries(${fuzz_target} PRIVATE korax_host_runtime korax_label_impl)
