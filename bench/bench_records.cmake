# The plug-in's record buffers.
target_link_libraries(bench_records PRIVATE korax_label_impl)
