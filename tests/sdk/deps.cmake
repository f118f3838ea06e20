# The records' layouts, with the plug-in's scene model records beside the SDK's.
target_link_libraries(test_${area} PRIVATE korax_sdk korax_label_impl)
