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
#
# A program runs as a few CTest tests, each a shard of its cases in one
# process (GoogleTest's GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX): starting a
# process, Qt and the fixtures once per case cost more than most cases.
# SHARDS sets the number (default 1); every case still runs once, and the
# failing ones are named in the shard's output. PER_CASE keeps one test per
# case (the end-to-end scenarios, each with its own display and terminal,
# which ctest then spreads over the processors); configuring with
# -DCORVEL_TEST_PER_CASE=ON does so for every program, for `ctest -R Case`.
option(CORVEL_TEST_PER_CASE "Register every GoogleTest case as a CTest test of its own" OFF)
function(corvel_test_folder name)
  cmake_parse_arguments(ARG "PER_CASE" "PROCESSORS;TIMEOUT;SHARDS" "LINK" ${ARGN})
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_PER_CASE OR CORVEL_TEST_PER_CASE)
    # Without its own limit a case takes the run's (./test gives 300 s).
    set(timeout_property)
    if(ARG_TIMEOUT)
      set(timeout_property TIMEOUT ${ARG_TIMEOUT})
    endif()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      # One variable only: discovery splits a list into property names. The
      # rest of the test environment is set by tests/support/TestEnvironment.cpp.
      PROPERTIES ENVIRONMENT "TZ=Asia/Shanghai" PROCESSORS ${ARG_PROCESSORS} ${timeout_property}
      DISCOVERY_TIMEOUT 60)
    return()
  endif()
  # A shard holds many cases: its limit is the sum a slow machine may need;
  # a case that hangs is named by the shard's last "[ RUN      ]" line.
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 1800)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(test_name ${name})
    if(ARG_SHARDS GREATER 1)
      set(test_name ${name}.shard${index})
    endif()
    add_test(NAME ${test_name} COMMAND ${name})
    set_tests_properties(${test_name} PROPERTIES
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ENVIRONMENT "TZ=Asia/Shanghai;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      PROCESSORS ${ARG_PROCESSORS} TIMEOUT ${ARG_TIMEOUT} LABELS gtest)
  endforeach()
endfunction()

# Definitions that hold a path of this clone (a built library, the build or
# source folder), given only to the target's sources that name them (or
# include a header of the folder that does): a path on a compile line makes
# the file a miss of the compiler cache in every other clone, and CI builds
# a fresh clone. Sources are read when CMake configures; a source that starts
# to use one of them is found at the next configure (touch the CMakeLists).
#   corvel_path_definitions(target NAME=value ...)
function(corvel_path_definitions target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  file(GLOB headers ${folder}/*.h)
  foreach(definition IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" name "${definition}")
    set(names "${name}")
    foreach(header IN LISTS headers)
      file(READ ${header} text)
      string(FIND "${text}" "${name}" at)
      if(at GREATER -1)
        get_filename_component(header_name ${header} NAME)
        list(APPEND names "${header_name}")
      endif()
    endforeach()
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE ${source})
        set(source ${folder}/${source})
      endif()
      file(READ ${source} text)
      foreach(word IN LISTS names)
        string(FIND "${text}" "${word}" at)
        if(at GREATER -1)
          set_property(SOURCE ${source} DIRECTORY ${folder} APPEND PROPERTY COMPILE_DEFINITIONS "${definition}")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
