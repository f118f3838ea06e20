# The module test loads the shipped module as the host does.
add_dependencies(test_${area} KORAXAppLabel)
