# The module test loads the shipped module itself.
add_dependencies(test_${area} KORAXAppLabel)
target_compile_definitions(test_${area} PRIVATE KORAX_LABEL_MODULE="$<TARGET_FILE:KORAXAppLabel>")
target_link_libraries(test_${area} PRIVATE ${CMAKE_DL_LIBS})
