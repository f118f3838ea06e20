# The signboard library's item parameter string of the plug-in.
target_link_libraries(${fuzz_target} PRIVATE korax_label_impl)
