# xplm_import: the import library of X-Plane's XPLM_64.dll for the Windows plug-in, made with
# dlltool from the export list of our own API declarations (sim/include/XPLM).
find_program(SELVARA_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
set(_xplm_headers_dir ${CMAKE_SOURCE_DIR}/sim/include/XPLM)
file(GLOB _xplm_headers ${_xplm_headers_dir}/*.h)
set(SELVARA_XPLM_DEF ${CMAKE_BINARY_DIR}/lib/XPLM_64.def CACHE INTERNAL "")
set(_xplm_implib ${CMAKE_BINARY_DIR}/lib/libXPLM_64_import.a)
add_custom_command(OUTPUT ${_xplm_implib}
  COMMAND ${CMAKE_COMMAND} -DHEADERS_DIR=${_xplm_headers_dir} -DDEF=${SELVARA_XPLM_DEF}
    -P ${CMAKE_SOURCE_DIR}/cmake/XplmDefFile.cmake
  COMMAND ${SELVARA_DLLTOOL} --dllname XPLM_64.dll --input-def ${SELVARA_XPLM_DEF} --output-lib ${_xplm_implib}
  DEPENDS ${_xplm_headers} ${CMAKE_SOURCE_DIR}/cmake/XplmDefFile.cmake
  COMMENT "Import library of XPLM_64.dll from the API declarations" VERBATIM)
add_custom_target(xplm_import_library DEPENDS ${_xplm_implib})
add_library(xplm_import INTERFACE)
target_link_libraries(xplm_import INTERFACE ${_xplm_implib})
add_dependencies(xplm_import xplm_import_library)
set(SELVARA_XPLM_IMPORT_LIBRARY ${_xplm_implib} CACHE INTERNAL "")
