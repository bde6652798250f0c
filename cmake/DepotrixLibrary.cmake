# Precompiled headers: the Qt and standard headers nearly every file includes are parsed once per target.
# With the ccache settings of scripts/build.sh, clones of the project still share cache entries.
function(depotrix_precompile target set)
  target_precompile_headers(${target} PRIVATE "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/cmake/pch/${set}.h>")
endfunction()

# Every folder of the layout is one static library built from the sources lying in it, with its
# tests in its own tests/ folder. Globbing keeps adding a file a one-step change.
# PCH names the precompiled header set of cmake/pch/: core (no widgets) or widgets (the default).
function(depotrix_library name)
  cmake_parse_arguments(ARG "" "PCH" "LINK;TEST_LINK;RESOURCES" ${ARGN})
  if(NOT ARG_PCH)
    set(ARG_PCH widgets)
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
  list(FILTER _sources EXCLUDE REGEX "/tests/")
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  set(_compiled ${_sources})
  list(FILTER _compiled INCLUDE REGEX "\\.cpp$")
  if(_compiled)
    add_library(${name} STATIC ${_sources} ${ARG_RESOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    depotrix_precompile(${name} ${ARG_PCH})
  else()
    # A folder whose code is still to come: the programs link it already.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()

  if(DEPOTRIX_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(_tests)
      add_executable(${name}_tests ${_tests})
      target_link_libraries(${name}_tests PRIVATE ${name} testsupport ${ARG_TEST_LINK})
      depotrix_precompile(${name}_tests tests)
      gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                           PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()
