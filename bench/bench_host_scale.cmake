# The reference host at scale: the release korax-host and the plug-in module it loads, started as
# a user starts them, on documents and scripts this benchmark writes.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(bench_host_scale PRIVATE nlohmann_json::nlohmann_json korax_test_support)
add_dependencies(bench_host_scale korax-host KORAXAppLabel)
target_compile_definitions(bench_host_scale PRIVATE KORAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KORAX_HOST_FILE="$<TARGET_FILE:korax-host>" KORAX_PLUGIN_FILE="$<TARGET_FILE:KORAXAppLabel>")
