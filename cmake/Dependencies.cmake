# Source dependencies (ImGui, fmt, spdlog), fetched from Debian's source packages by
# scripts/fetch-sources.sh and built here as static, position-independent libraries
# with hidden visibility, so the plug-in carries them inside and exports none of them.
set(SELVARA_DEPS_DIR ${CMAKE_SOURCE_DIR}/build/deps CACHE PATH "Unpacked source dependencies")
set(_deps_src ${SELVARA_DEPS_DIR}/src)

execute_process(
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch-sources.sh ${SELVARA_DEPS_DIR}
  RESULT_VARIABLE _fetch_result)
if(NOT _fetch_result EQUAL 0)
  message(FATAL_ERROR "fetching the source dependencies failed")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/sources.txt)

function(_selvara_third_party target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# fmt
add_library(selvara_fmt STATIC ${_deps_src}/fmtlib/src/format.cc ${_deps_src}/fmtlib/src/os.cc)
target_include_directories(selvara_fmt SYSTEM PUBLIC ${_deps_src}/fmtlib/include)
_selvara_third_party(selvara_fmt)
add_library(fmt::fmt ALIAS selvara_fmt)

# spdlog, compiled, on the external fmt above
file(GLOB _spdlog_sources ${_deps_src}/spdlog/src/*.cpp)
list(FILTER _spdlog_sources EXCLUDE REGEX "bundled_fmtlib_format\\.cpp$")
add_library(selvara_spdlog STATIC ${_spdlog_sources})
target_include_directories(selvara_spdlog SYSTEM PUBLIC ${_deps_src}/spdlog/include)
target_compile_definitions(selvara_spdlog PUBLIC SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
target_link_libraries(selvara_spdlog PUBLIC selvara_fmt)
_selvara_third_party(selvara_spdlog)
add_library(spdlog::spdlog ALIAS selvara_spdlog)

# Dear ImGui with the OpenGL 3 renderer and its own bundled GL loader; no FreeType, no docking.
set(_imgui ${_deps_src}/imgui)
add_library(selvara_imgui STATIC
  ${_imgui}/imgui.cpp ${_imgui}/imgui_draw.cpp ${_imgui}/imgui_tables.cpp
  ${_imgui}/imgui_widgets.cpp ${_imgui}/imgui_demo.cpp
  ${_imgui}/backends/imgui_impl_opengl3.cpp)
target_include_directories(selvara_imgui SYSTEM PUBLIC ${_imgui} ${_imgui}/backends)
target_compile_definitions(selvara_imgui PUBLIC IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
target_link_libraries(selvara_imgui PRIVATE ${CMAKE_DL_LIBS})
_selvara_third_party(selvara_imgui)
add_library(imgui::imgui ALIAS selvara_imgui)

set(SELVARA_IMGUI_DIR ${_imgui} CACHE INTERNAL "")

if(WIN32)
  # GoogleTest for the Windows tests, built from the sources Debian's googletest ships.
  set(SELVARA_GOOGLETEST_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest sources")
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SELVARA_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
