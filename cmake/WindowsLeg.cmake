# The Windows leg of the Linux build: the same source tree configured a second time, in
# build/windows, with the mingw-w64 toolchain, built on every build, and a Wine prefix made
# once per build folder for the tests that run the Windows programs.
option(SELVARA_WINDOWS "Build the Windows plug-in with mingw-w64 and test it under Wine" ON)
if(NOT SELVARA_WINDOWS)
  return()
endif()

include(ExternalProject)
set(SELVARA_WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows CACHE INTERNAL "")
set(SELVARA_WINDOWS_PLUGIN ${SELVARA_WINDOWS_BUILD_DIR}/plugin/win_x64/Selvara.xpl CACHE INTERNAL "")
set(SELVARA_WINDOWS_SHIPPED_PLUGIN ${SELVARA_WINDOWS_BUILD_DIR}/plugin/shipped/win_x64/Selvara.xpl CACHE INTERNAL "")
set(SELVARA_WINDOWS_XPSIM ${SELVARA_WINDOWS_BUILD_DIR}/bin/xpsim.exe CACHE INTERNAL "")
set(SELVARA_WINDOWS_XPLM ${SELVARA_WINDOWS_BUILD_DIR}/bin/XPLM_64.dll CACHE INTERNAL "")
set(SELVARA_WINDOWS_XPLM_DEF ${SELVARA_WINDOWS_BUILD_DIR}/lib/XPLM_64.def CACHE INTERNAL "")
set(SELVARA_WINDOWS_TESTS ${SELVARA_WINDOWS_BUILD_DIR}/bin/windows_desktop_tests.exe CACHE INTERNAL "")

ExternalProject_Add(selvara_windows
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${SELVARA_WINDOWS_BUILD_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/MingwToolchain.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DSELVARA_DEPS_DIR=${SELVARA_DEPS_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${SELVARA_JOBS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${SELVARA_WINDOWS_PLUGIN} ${SELVARA_WINDOWS_SHIPPED_PLUGIN} ${SELVARA_WINDOWS_XPSIM} ${SELVARA_WINDOWS_XPLM}
    ${SELVARA_WINDOWS_XPLM_DEF} ${SELVARA_WINDOWS_TESTS})

set(SELVARA_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh CACHE INTERNAL "")
# The template prefix, which nothing runs in: every Windows run copies it into a prefix of its
# own (wine-run.sh --fresh, --copy), so that no two runs share a wineserver, a registry, a
# desktop or drive C:.
set(SELVARA_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wine-template CACHE INTERNAL "")
add_custom_command(OUTPUT ${SELVARA_WINE_TEMPLATE}.stamp
  COMMAND ${SELVARA_WINE_RUN} --prepare ${SELVARA_WINE_TEMPLATE} ${SELVARA_WINE_TEMPLATE}.stamp
  DEPENDS ${SELVARA_WINE_RUN}
  COMMENT "Preparing the Wine prefix ${SELVARA_WINE_TEMPLATE} for the Windows tests" VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${SELVARA_WINE_TEMPLATE}.stamp)

find_program(SELVARA_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
find_program(SELVARA_MINGW_ADDR2LINE NAMES x86_64-w64-mingw32-addr2line REQUIRED)

# The gtest cases of the Windows build's own test program, run under Wine one suite per test,
# each in a prefix of its own (parameterised suites under any instantiation name). A filter
# that selects nothing fails.
function(selvara_add_windows_suites)
  foreach(_suite IN LISTS ARGN)
    add_test(NAME windows.${_suite}
      COMMAND ${SELVARA_WINE_RUN} --fresh ${SELVARA_WINE_TEMPLATE} ${SELVARA_WINDOWS_TESTS}
        --gtest_filter=${_suite}.*:*/${_suite}.*)
    set_tests_properties(windows.${_suite} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
  endforeach()
endfunction()
