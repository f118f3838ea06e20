# The plug-in's dialog templates: dialogs.rc becomes a C++ source holding each template in the
# binary form a dialog resource has, listed by KORAXAppLabel::PluginDialogResources()
# ("plugin/res/dialog_resources.h") for the module's resource table.
include_guard(GLOBAL)

set(KORAX_DIALOG_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(KORAX_DIALOG_SOURCE ${KORAX_DIALOG_GENERATED}/plugin/res/dialog_resources.cpp)
set(KORAX_DIALOG_HEADER ${KORAX_DIALOG_GENERATED}/plugin/res/dialog_resources.h)

# The compiler is the platform's script reader behind a one-line main.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/dialog_compiler_main.cpp
  CONTENT "#include \"platform/ui/dialog_script.h\"\nint main(int argc, char** argv) { return ui::RunDialogScriptCompiler(argc, argv); }\n")
add_executable(korax_dialog_compiler ${CMAKE_CURRENT_BINARY_DIR}/dialog_compiler_main.cpp)
target_link_libraries(korax_dialog_compiler PRIVATE korax_platform)

add_custom_command(
  OUTPUT ${KORAX_DIALOG_SOURCE} ${KORAX_DIALOG_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORAX_DIALOG_GENERATED}/plugin/res
  COMMAND korax_dialog_compiler ${CMAKE_CURRENT_LIST_DIR}/dialogs.rc ${KORAX_DIALOG_SOURCE} ${KORAX_DIALOG_HEADER}
          KORAXAppLabel PluginDialogResources
  DEPENDS korax_dialog_compiler ${CMAKE_CURRENT_LIST_DIR}/dialogs.rc
  COMMENT "Compiling the plug-in's dialog templates"
  VERBATIM)

target_sources(korax_plugin_res PRIVATE ${KORAX_DIALOG_SOURCE} ${KORAX_DIALOG_HEADER})
target_include_directories(korax_plugin_res PUBLIC ${KORAX_DIALOG_GENERATED})
