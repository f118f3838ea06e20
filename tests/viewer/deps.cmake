# The viewer's tests run the built host in a private X server and act on it as a user would.
find_package(X11 REQUIRED)
target_link_libraries(test_${area} PRIVATE korax_viewer korax_host_runtime korax_label_impl KORAXResourceManager X11::X11)
add_dependencies(test_${area} korax-host KORAXAppLabel)
target_compile_definitions(test_${area} PRIVATE KORAX_HOST_BINARY="$<TARGET_FILE:korax-host>")
add_executable(viewer-screenshot ${dir}/tools/screenshot.cpp ${dir}/x_server.cpp)
target_link_libraries(viewer-screenshot PRIVATE korax_test_tree korax_host_runtime korax_label_impl X11::X11)
add_dependencies(test_${area} KORAXAppLabel)
target_compile_definitions(test_${area} PRIVATE KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
