# The sanitizer leg of the Linux build: the same source tree configured a second time, in
# build/sanitized, with SELVARA_SANITIZE, built on every build; tests/sanitizer runs its
# in-process suites and its xpsim runs of the real plug-in from this build's CTest.
option(SELVARA_SANITIZER_LEG "Build and test everything once more under ASan and UBSan" ON)
if(NOT SELVARA_SANITIZER_LEG OR SELVARA_SANITIZE)
  return()
endif()

include(ExternalProject)
set(SELVARA_SANITIZED_BUILD_DIR ${CMAKE_BINARY_DIR}/sanitized CACHE INTERNAL "")
# Only what the leg runs, and what those runs load.
set(SELVARA_SANITIZED_TARGETS
  selvara_plugin_test selvara_plugin_lifecycle_test selvara_traffic_test settings_unit_tests
  settings_engine_tests encounter_engine_tests selvara_plugin_e2e_test selvara_reliability_e2e_test
  xpsim Selvara xplane-install hostile_plugin CACHE INTERNAL "")

ExternalProject_Add(selvara_sanitized
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${SELVARA_SANITIZED_BUILD_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DSELVARA_DEPS_DIR=${SELVARA_DEPS_DIR}
    -DSELVARA_SANITIZE=ON
    -DSELVARA_WINDOWS=OFF
    -DSELVARA_XPLANE_ROOT=${SELVARA_SANITIZED_BUILD_DIR}/xplane
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${SELVARA_JOBS} --target ${SELVARA_SANITIZED_TARGETS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
