# One static library per system folder: every .cpp of the folder (and of
# the sub-folders named in SUBDIRS) is a member, so adding a file never
# means editing a CMakeLists.
function(corvel_folder_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;LINK;EXCLUDE" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// folder has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# One GoogleTest executable per tests/<folder>, registered with CTest.
function(corvel_test_folder name)
  cmake_parse_arguments(ARG "" "PROCESSORS;TIMEOUT" "LINK" ${ARGN})
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
  # Without its own limit a case takes the run's (./test gives 300 s).
  set(timeout_property)
  if(ARG_TIMEOUT)
    set(timeout_property TIMEOUT ${ARG_TIMEOUT})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    # One variable only: discovery splits a list into property names. The
    # rest of the test environment is set by tests/support/TestEnvironment.cpp.
    PROPERTIES ENVIRONMENT "TZ=Asia/Shanghai" PROCESSORS ${ARG_PROCESSORS} ${timeout_property}
    DISCOVERY_TIMEOUT 60)
endfunction()
