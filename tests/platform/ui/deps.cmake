# The probe dialog's template is read from script text by the resource compiler's reader.
target_link_libraries(test_${area} PRIVATE korax_platform korax_resource_script)
