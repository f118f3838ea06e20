# The label record buffers of the plug-in's exported class.
target_link_libraries(${fuzz_target} PRIVATE korax_label_impl)
