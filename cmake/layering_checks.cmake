# The include layering, checked by CTest: each probe compiles one include with exactly the include
# folders a target sees. An include against the layering must stop at that include ("No such
# file"); the controls, includes the layering allows, must compile, so that a probe cannot pass
# just because the compiler could not run.
function(korax_layering_probe name target header expect)
  set(source ${CMAKE_BINARY_DIR}/layering/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  add_test(NAME layering.${name}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
            "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>" ${source}
    COMMAND_EXPAND_LISTS)
  if(expect STREQUAL "refused")
    string(REGEX REPLACE "[.]" "[.]" pattern "${header}")
    set_tests_properties(layering.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}: No such file")
  endif()
endfunction()

korax_layering_probe(plugin_sees_no_host korax_plugin_scene host/services/host_state.h refused)
korax_layering_probe(platform_sees_no_plugin korax_platform plugin/state/host_table.h refused)
korax_layering_probe(sdk_sees_no_plugin korax_sdk plugin/state/label_registry.h refused)
korax_layering_probe(overlays_see_no_scene korax_plugin_overlays plugin/scene/fixed_label_model.h refused)
korax_layering_probe(scene_sees_no_placement korax_plugin_scene plugin/placement/reload.h refused)
korax_layering_probe(scene_sees_no_dispatch korax_plugin_scene plugin/dispatch/listener.h refused)
korax_layering_probe(render_sees_no_session korax_host_render host/session/session_script.h refused)
korax_layering_probe(scene_sees_overlays korax_plugin_scene plugin/overlays/overlay_pictures_load.h compiles)
korax_layering_probe(session_sees_render korax_host_session host/render/headless_view.h compiles)
# The host's folders, from the bottom: model, picking and module, services, reports, session. Each
# sees the ones below it and none above.
korax_layering_probe(model_sees_no_picking korax_host_model host/picking/scene_pick.h refused)
korax_layering_probe(picking_sees_no_services korax_host_picking host/services/host_state.h refused)
korax_layering_probe(module_sees_no_services korax_host_module host/services/reference_host.h refused)
korax_layering_probe(services_see_no_reports korax_host_services host/reports/label_census.h refused)
korax_layering_probe(reports_see_no_session korax_host_reports host/session/label_editing.h refused)
korax_layering_probe(picking_sees_model korax_host_picking host/model/model_tree.h compiles)
korax_layering_probe(services_see_picking korax_host_services host/picking/scene_pick.h compiles)
korax_layering_probe(session_sees_reports korax_host_session host/reports/state_dump.h compiles)
# The host calls the plug-in's exported class (sdk/label_proc.h) and sees nothing else of it.
korax_layering_probe(session_sees_label_class korax_host_session sdk/label_proc.h compiles)
korax_layering_probe(session_sees_no_plugin korax_host_session plugin/state/label_registry.h refused)
# GIS data is the host's command line's business: the plug-in and the host's services see neither
# the GIS part nor GDAL.
korax_layering_probe(plugin_sees_no_gdal korax_plugin_scene gdal_priv.h refused)
korax_layering_probe(services_see_no_gis korax_host_services host/gis/import.h refused)
korax_layering_probe(cli_sees_gis korax_host_cli host/gis/import.h compiles)
