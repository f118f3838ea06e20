# The tests run the reference host in-process and load the real plug-in module with dlopen; the
# command-line and sample-session tests run the built host.
add_dependencies(test_${area} KORAXAppLabel korax-host)
target_compile_definitions(test_${area} PRIVATE KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>"
  KORAX_HOST_BINARY="$<TARGET_FILE:korax-host>")
