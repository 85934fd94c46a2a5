# brenvik_library(NAME DIR [SHARED] [DEPS ...]): a library of every .cpp in DIR,
# static unless SHARED.
# Globbing keeps one-concept files cheap to add; CONFIGURE_DEPENDS re-globs on build.
function(brenvik_library name dir)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS" ${ARGN})
  # `dir` may name several folders ("printing;printing/slips").
  set(_sources)
  foreach(_dir IN LISTS dir)
    file(GLOB _dir_sources CONFIGURE_DEPENDS ${_dir}/*.cpp)
    list(APPEND _sources ${_dir_sources})
  endforeach()
  if(NOT _sources)  # a layer that has only headers so far
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${_sources})
  else()
    add_library(${name} STATIC ${_sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# brenvik_test(NAME DIR [DEPS ...] [LABEL label]): one GoogleTest binary of every .cpp in DIR.
# `dir` may name several folders, as for brenvik_library.
function(brenvik_test name dir)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  set(_sources)
  foreach(_dir IN LISTS dir)
    file(GLOB _dir_sources CONFIGURE_DEPENDS ${_dir}/*.cpp)
    list(APPEND _sources ${_dir_sources})
  endforeach()
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${ARG_LABEL})
endfunction()
