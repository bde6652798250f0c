# Precompiled headers: the Qt and standard headers nearly every file includes are parsed once per set
# (cmake/pch/<set>.h), not once per target. Each set is made by a target of its own that links only what
# every user of the set links, so that each user's further Qt modules and definitions leave the header
# valid (-Winvalid-pch, an error in CI, says when one does not). With the ccache settings of
# cmake/ccache-compile.sh, clones of the project still share cache entries.
#
# The sets of test code (logic-tests, tests) also carry its optimisation, which a header must be made
# with to serve: the release build compiles the tests' own code at -O1, half the compile time of -O3. What
# they test, the libraries, keeps the release flags and stays the objects scripts/run.sh builds.
function(_depotrix_set_flags target set)
  if(set MATCHES "tests$")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
  endif()
endfunction()

function(_depotrix_precompiled_set set)
  add_library(depotrix_pch_${set} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/precompiled.cpp)
  target_link_libraries(depotrix_pch_${set} PRIVATE ${ARGN})
  target_precompile_headers(depotrix_pch_${set} PRIVATE "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/cmake/pch/${set}.h>")
  set_target_properties(depotrix_pch_${set} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  _depotrix_set_flags(depotrix_pch_${set} ${set})
endfunction()

function(depotrix_precompiled_sets)
  set(_core Qt6::Core Qt6::Gui Qt6::Sql Qt6::Network Qt6::Core5Compat)
  _depotrix_precompiled_set(core ${_core})
  _depotrix_precompiled_set(widgets ${_core} Qt6::Widgets)
  if(DEPOTRIX_BUILD_TESTS)
    _depotrix_precompiled_set(logic-tests ${_core} GTest::gtest GTest::gmock)
    _depotrix_precompiled_set(tests ${_core} Qt6::Widgets GTest::gtest GTest::gmock)
  endif()
endfunction()

function(depotrix_precompile target set)
  target_precompile_headers(${target} REUSE_FROM depotrix_pch_${set})
  _depotrix_set_flags(${target} ${set})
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

# A test program compiles its sources in batches, one compile for several files: most of each file's time
# went to the headers and templates every test file shares. `alone` lists the files whose names clash
# with another file's in one batch; they compile by themselves.
function(depotrix_batch_tests target)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

function(_depotrix_add_tests name sources link pch alone)
  set(_compiled ${sources})
  list(FILTER _compiled INCLUDE REGEX "\\.cpp$")
  if(DEPOTRIX_BUILD_TESTS AND _compiled)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${link})
    depotrix_precompile(${name} ${pch})
    depotrix_batch_tests(${name} ALONE ${alone})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# depotrix_library(<name> [LINK libs...] [UI_LINK libs...] [TEST_LINK libs...] [RESOURCES files...]
#                  [TESTS_ALONE files...])
#   LINK     what the logic builds on (never Qt6::Widgets nor Qt6::PrintSupport)
#   UI_LINK  what the windows build on besides the logic and Qt6::Widgets (other folders' <name>_ui)
#   TESTS_ALONE  test sources that clash with another in a batch (depotrix_batch_tests)
function(depotrix_library name)
  cmake_parse_arguments(ARG "" "" "LINK;UI_LINK;TEST_LINK;RESOURCES;TESTS_ALONE" ${ARGN})
  _depotrix_glob(_logic *.cpp *.h)
  list(FILTER _logic EXCLUDE REGEX "^(ui|tests)/")
  _depotrix_glob(_ui ui/*.cpp ui/*.h)
  list(FILTER _ui EXCLUDE REGEX "^ui/tests/")
  _depotrix_glob(_logic_tests tests/*.cpp tests/*.h)
  _depotrix_glob(_ui_tests ui/tests/*.cpp ui/tests/*.h)

  _depotrix_add_library(${name} "${_logic};${ARG_RESOURCES}" "${ARG_LINK}" core)
  _depotrix_add_library(${name}_ui "${_ui}" "${name};Qt6::Widgets;${ARG_UI_LINK}" widgets)
  set_property(GLOBAL APPEND PROPERTY DEPOTRIX_LOGIC_TARGETS ${name})
  set(_alone ${ARG_TESTS_ALONE})
  list(FILTER _alone INCLUDE REGEX "^tests/")
  _depotrix_add_tests(${name}_tests "${_logic_tests}" "${name};testsupport;testsupport_main;${ARG_TEST_LINK}" logic-tests
                      "${_alone}")
  if(TARGET ${name}_tests)
    set_property(GLOBAL APPEND PROPERTY DEPOTRIX_LOGIC_TARGETS ${name}_tests)
  endif()
  set(_alone ${ARG_TESTS_ALONE})
  list(FILTER _alone INCLUDE REGEX "^ui/tests/")
  _depotrix_add_tests(${name}_ui_tests "${_ui_tests}" "${name}_ui;testsupport;testsupport_ui_main;${ARG_TEST_LINK}" tests
                      "${_alone}")
endfunction()

# A target made outside depotrix_library that is logic all the same (the shared test code, a logic test
# program of its own): the layer checks read its sources and walk its links like a logic library's.
function(depotrix_logic_target target)
  set_property(GLOBAL APPEND PROPERTY DEPOTRIX_LOGIC_TARGETS ${target})
endfunction()
