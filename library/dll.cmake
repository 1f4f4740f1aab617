# The Windows DLL Revodiv32Ivu95.dll: the two exports, the load notifications, the module
# definition (undecorated names at ordinals 1 and 2) and the version resource. The C++
# runtime is linked in (see cmake/mingw-i686.cmake), so the DLL needs only system DLLs.
enable_language(RC)

add_library(tavimor_dll SHARED
  exports.cc
  dll_main.cc
  Revodiv32Ivu95.def
  version.rc
)
set_target_properties(tavimor_dll PROPERTIES
  OUTPUT_NAME Revodiv32Ivu95
  PREFIX ""
  IMPORT_PREFIX ""
)
target_compile_definitions(tavimor_dll PRIVATE
  TAVIMOR_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  TAVIMOR_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  TAVIMOR_VERSION_PATCH=${PROJECT_VERSION_PATCH}
)
target_link_libraries(tavimor_dll PRIVATE tavimor_library tavimor_window tavimor_ui_win32)
# A release DLL carries no symbol tables.
target_link_options(tavimor_dll PRIVATE $<$<CONFIG:Release>:-s>)
