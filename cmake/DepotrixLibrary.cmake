# Precompiled headers: the Qt and standard headers nearly every file includes are parsed once per target.
# With the ccache settings of cmake/ccache-compile.sh, clones of the project still share cache entries.
function(depotrix_precompile target set)
  target_precompile_headers(${target} PRIVATE "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/cmake/pch/${set}.h>")
endfunction()

# Every folder of the layout is two static libraries, globbed so that adding a file is a one-step change:
#   <name>     its logic: every source outside ui/ (rules, stores, models). It reaches no Qt Widgets, so a
#              rule that touches a widget does not compile, and its tests run without a GUI.
#   <name>_ui  its windows and dialogs: the sources under ui/, built on <name>.
# Tests lie beside the code: tests/ tests the logic, ui/tests/ the windows.

# Folders are walked to any depth; only the program's own main.cpp beside the CMakeLists.txt stays out.
function(_depotrix_glob out)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${ARGN})
  list(FILTER _found EXCLUDE REGEX "^main\\.cpp$")
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

function(_depotrix_add_library name sources link pch)
  set(_compiled ${sources})
  list(FILTER _compiled INCLUDE REGEX "\\.cpp$")
  if(_compiled)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${link})
    depotrix_precompile(${name} ${pch})
  else()
    # A folder whose code is still to come: the programs link it already.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${link})
  endif()
endfunction()

function(_depotrix_add_tests name sources link pch)
  set(_compiled ${sources})
  list(FILTER _compiled INCLUDE REGEX "\\.cpp$")
  if(DEPOTRIX_BUILD_TESTS AND _compiled)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${link})
    depotrix_precompile(${name} ${pch})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# depotrix_library(<name> [LINK libs...] [UI_LINK libs...] [TEST_LINK libs...] [RESOURCES files...])
#   LINK     what the logic builds on (never Qt6::Widgets nor Qt6::PrintSupport)
#   UI_LINK  what the windows build on besides the logic and Qt6::Widgets (other folders' <name>_ui)
function(depotrix_library name)
  cmake_parse_arguments(ARG "" "" "LINK;UI_LINK;TEST_LINK;RESOURCES" ${ARGN})
  _depotrix_glob(_logic *.cpp *.h)
  list(FILTER _logic EXCLUDE REGEX "^(ui|tests)/")
  _depotrix_glob(_ui ui/*.cpp ui/*.h)
  list(FILTER _ui EXCLUDE REGEX "^ui/tests/")
  _depotrix_glob(_logic_tests tests/*.cpp tests/*.h)
  _depotrix_glob(_ui_tests ui/tests/*.cpp ui/tests/*.h)

  _depotrix_add_library(${name} "${_logic};${ARG_RESOURCES}" "${ARG_LINK}" core)
  _depotrix_add_library(${name}_ui "${_ui}" "${name};Qt6::Widgets;${ARG_UI_LINK}" widgets)
  set_property(GLOBAL APPEND PROPERTY DEPOTRIX_LOGIC_TARGETS ${name})
  _depotrix_add_tests(${name}_tests "${_logic_tests}" "${name};testsupport;testsupport_main;${ARG_TEST_LINK}" logic-tests)
  if(TARGET ${name}_tests)
    set_property(GLOBAL APPEND PROPERTY DEPOTRIX_LOGIC_TARGETS ${name}_tests)
  endif()
  _depotrix_add_tests(${name}_ui_tests "${_ui_tests}" "${name}_ui;testsupport;testsupport_ui_main;${ARG_TEST_LINK}" tests)
endfunction()

# A target made outside depotrix_library that is logic all the same (the shared test code, a logic test
# program of its own): the layer checks read its sources and walk its links like a logic library's.
function(depotrix_logic_target target)
  set_property(GLOBAL APPEND PROPERTY DEPOTRIX_LOGIC_TARGETS ${target})
endfunction()
