# Batched compilation: a target's sources are compiled a few at a time, each
# batch one generated file of #include lines (scripts/unity-batches.py says
# how batches are chosen: files that declare the same names of their own
# never share one). The includes name the sources relative to the project
# root, which is on every include path, so a batch compiles to the same text
# in every clone and the compiler cache keeps hitting. Configure with
# -DCORVEL_UNITY=OFF to compile every file on its own (to debug one file).
option(CORVEL_UNITY "Compile sources in batches of a few files" ON)
set(CORVEL_UNITY_BATCH 10 CACHE STRING "Average number of sources in one batch")
# Sources compiled on their own even when their neighbours are batched.
set(CORVEL_UNITY_SINGLE_FILES ${CMAKE_CURRENT_LIST_DIR}/unity-single-files.txt)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The standard headers most sources read (directly or through the platform
# headers), compiled once a target instead of once a unit. Only standard
# headers: a source sees nothing of the project it did not include, and the
# list is the same text in every clone (the compiler cache keeps hitting).
# <chrono> stays out: its "µs" has no GBK form (see docs/build.md).
option(CORVEL_PCH "Precompile the common standard headers once a target" OFF)
set(CORVEL_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
    <map> <memory> <mutex> <optional> <set> <string> <string_view> <unordered_map> <utility> <vector>)
# A target with fewer compile units than this reads the headers itself: the
# precompiled header costs about as much as two units save.
set(CORVEL_PCH_MIN_UNITS 3 CACHE STRING "Fewest compile units of a target that gets a precompiled header")

# Marks a target for batching and the precompiled header: when the whole
# project is read (after every target's sources, path definitions and source
# properties are set), its .cpp files under the project root are replaced by
# batch files. One run of the script batches every target.
function(corvel_unity target)
  if(NOT CORVEL_UNITY AND NOT CORVEL_PCH)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY CORVEL_UNITY_TARGETS ${target})
  get_property(scheduled GLOBAL PROPERTY CORVEL_UNITY_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY CORVEL_UNITY_SCHEDULED ON)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL corvel_unity_write_batches)
  endif()
endfunction()

# Every source of every target under folder (paths relative to the project
# root, once per target).
function(corvel_unity_all_sources folder out)
  set(result)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(target_folder ${target} SOURCE_DIR)
    if(NOT sources)
      continue()
    endif()
    set(own)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${source})
        set(source ${target_folder}/${source})
      endif()
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      list(APPEND own ${relative})
    endforeach()
    list(REMOVE_DUPLICATES own)
    list(APPEND result ${own})
  endforeach()
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    corvel_unity_all_sources(${child} child_sources)
    list(APPEND result ${child_sources})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(corvel_unity_write_batches)
  get_property(targets GLOBAL PROPERTY CORVEL_UNITY_TARGETS)
  if(CORVEL_UNITY)
    corvel_unity_batch_targets("${targets}")
  endif()
  if(CORVEL_PCH)
    foreach(target IN LISTS targets)
      corvel_precompile_headers(${target})
    endforeach()
  endif()
endfunction()

# Gives target the precompiled standard headers when it has enough units.
# The compiler cache takes a precompiled header when it is named by -include
# (as CMake does) and it may ignore the header's macros and time stamps;
# -fpch-preprocess keeps the header's use in the preprocessed text it hashes.
function(corvel_precompile_headers target)
  get_target_property(sources ${target} SOURCES)
  set(units 0)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      math(EXPR units "${units} + 1")
    endif()
  endforeach()
  if(units LESS CORVEL_PCH_MIN_UNITS)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${CORVEL_PCH_HEADERS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

function(corvel_unity_batch_targets targets)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVEL_UNITY_SINGLE_FILES}
               ${PROJECT_SOURCE_DIR}/scripts/unity-batches.py)
  file(STRINGS ${CORVEL_UNITY_SINGLE_FILES} singles REGEX "^[^#]")
  list(TRANSFORM singles REPLACE "[ \t].*" "")
  # A source that another target compiles too (a fuzz target, a benchmark, a
  # test program) stays alone in a static library: a batch the other program
  # pulls from the library would define its symbols twice there.
  corvel_unity_all_sources(${PROJECT_SOURCE_DIR} all_sources)
  list(SORT all_sources)
  set(previous "")
  set(shared_sources)
  foreach(source IN LISTS all_sources)
    if(source STREQUAL previous)
      list(APPEND shared_sources ${source})
    endif()
    set(previous ${source})
  endforeach()
  # The list for the script: a target's line, then its members' lines.
  set(manifest "")
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(binary_folder ${target} BINARY_DIR)
    set(kept)
    set(members)
    set(alone ${singles})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND alone ${shared_sources})
    endif()
    foreach(source IN LISTS sources)
      set(path ${source})
      if(NOT IS_ABSOLUTE ${path})
        set(path ${folder}/${path})
      endif()
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      # A file with flags or definitions of its own keeps them on its own line.
      get_source_file_property(definitions ${path} DIRECTORY ${folder} COMPILE_DEFINITIONS)
      get_source_file_property(options ${path} DIRECTORY ${folder} COMPILE_OPTIONS)
      if(NOT path MATCHES "\\.cpp$" OR relative MATCHES "^\\.\\./" OR relative IN_LIST alone
         OR definitions OR options)
        list(APPEND kept ${source})
      else()
        list(APPEND members ${relative})
      endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    string(APPEND manifest "target ${target} ${binary_folder}/unity/${target}\n")
    foreach(member IN LISTS members)
      string(APPEND manifest "source ${member}\n")
    endforeach()
  endforeach()
  set(manifest_file ${CMAKE_BINARY_DIR}/unity/manifest.txt)
  file(WRITE ${manifest_file} "${manifest}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-batches.py
                          --root ${PROJECT_SOURCE_DIR} --batch ${CORVEL_UNITY_BATCH}
                          --cache ${CMAKE_BINARY_DIR}/unity/scan-cache.json ${manifest_file}
                  OUTPUT_VARIABLE batches RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Batching the sources failed")
  endif()
  # Lines of "target file".
  string(REPLACE "\n" ";" batches "${batches}")
  foreach(line IN LISTS batches)
    string(REPLACE " " ";" line "${line}")
    list(GET line 0 target)
    list(GET line 1 file)
    set_property(TARGET ${target} APPEND PROPERTY SOURCES ${file})
    if(file MATCHES "/unity/")
      # A type of a member's anonymous namespace inside one of its classes
      # is no fault in a source file, which the batch includes like a header.
      get_target_property(folder ${target} SOURCE_DIR)
      set_source_files_properties(${file} DIRECTORY ${folder} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
  endforeach()
endfunction()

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
  corvel_unity(${name})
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
  corvel_unity(${name})
  if(ARG_PER_CASE OR CORVEL_TEST_PER_CASE)
    # Without its own limit a case takes the run's (./test gives 300 s).
    set(timeout_property)
    if(ARG_TIMEOUT)
      set(timeout_property TIMEOUT ${ARG_TIMEOUT})
    endif()
    # NO_PRETTY_VALUES: a parameterised case keeps the name its generator
    # gives, without the printed parameter, so lists such as
    # tests/e2e/LongScenarios.cmake can name it.
    gtest_discover_tests(${name}
      NO_PRETTY_VALUES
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
