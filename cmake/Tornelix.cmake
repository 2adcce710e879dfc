# One static library per folder, made of every .cpp beside its CMakeLists.txt.
#   tornelix_library(NAME [DEPS lib...] [PRIVATE_DEPS lib...])
function(tornelix_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# One GoogleTest executable per library, from tests/*.cpp; tests/slow/*.cpp make a second
# executable labelled "slow" that the default run leaves out. Fixtures live in tests/fixtures/,
# reachable through the TEST_FIXTURES_DIR macro. PROPERTIES adds test properties to every test.
# Tests run with the window system's back ends (platform/display), as the game does.
#   tornelix_tests(NAME LIBS lib... [PROPERTIES name value...])
function(tornelix_tests name)
  cmake_parse_arguments(A "" "" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB slow CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/slow/*.cpp)
  foreach(kind normal slow)
    if(kind STREQUAL normal)
      set(exe ${name})
      set(files ${srcs})
      set(label unit)
    else()
      set(exe ${name}_slow)
      set(files ${slow})
      set(label slow)
    endif()
    if(NOT files)
      continue()
    endif()
    add_executable(${exe} ${files})
    target_link_libraries(${exe} PRIVATE ${A_LIBS} platform_display GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_definitions(${exe} PRIVATE
      TEST_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
    tornelix_discover_tests(${exe} LABEL ${label} TIMEOUT 300 PROPERTIES ${A_PROPERTIES})
  endforeach()
endfunction()

# Tests on an X server of their own (platform/winui/tests/OwnXServer.h), from tests/xserver/*.cpp, in
# a program of their own: a test program that links the frame tests' helper (platform_d3d9_testing)
# holds SDL's video on the offscreen driver for its whole run. Another X client destroys their windows.
#   tornelix_xserver_tests(NAME LIBS lib...)
function(tornelix_xserver_tests name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/xserver/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LIBS} platform_display PkgConfig::X11 GTest::gtest GTest::gtest_main
                        Threads::Threads)
  tornelix_discover_tests(${name} LABEL unit TIMEOUT 300)
endfunction()

# CTest drops the caller's display (cmake/TestsWithoutDisplay.cmake) before it lists or runs the tests
# of the current folder, also when it is run in that folder alone. Once in a folder, before the tests
# it defines. The test programs drop it themselves too (platform/testing); this covers the scripts and
# the other programs that a test runs.
#   tornelix_tests_without_display()
function(tornelix_tests_without_display)
  set(script ${PROJECT_SOURCE_DIR}/cmake/TestsWithoutDisplay.cmake)
  get_property(included DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(NOT script IN_LIST included)
    set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${script} ${included})
  endif()
endfunction()

# CTest's time limit in this build for a test given SECONDS in the Release build: the sanitizer builds
# run slower by TORNELIX_TEST_TIME_FACTOR (set with their options).
#   tornelix_test_time_limit(VARIABLE SECONDS)
function(tornelix_test_time_limit variable seconds)
  math(EXPR limit "${seconds} * ${TORNELIX_TEST_TIME_FACTOR}")
  set(${variable} ${limit} PARENT_SCOPE)
endfunction()

# Gives TARGET's sources (SCOPE PRIVATE) or also those of its users (PUBLIC) the same factor as the
# macro TORNELIX_TEST_TIME_FACTOR, by which the tests' own waits scale their limits
# (platform/win32/tests/TestTime.h, which refuses to compile without it).
#   tornelix_test_time_factor(TARGET SCOPE)
function(tornelix_test_time_factor target scope)
  target_compile_definitions(${target} ${scope} TORNELIX_TEST_TIME_FACTOR=${TORNELIX_TEST_TIME_FACTOR})
endfunction()

# The GoogleTest cases of EXE as CTest tests, found when CTest runs, with LABEL and the time limit of
# SECONDS in the Release build (tornelix_test_time_limit); PROPERTIES adds test properties. EXE's own
# waits get the same factor (tornelix_test_time_factor).
#   tornelix_discover_tests(EXE LABEL label TIMEOUT seconds [PROPERTIES name value...])
function(tornelix_discover_tests exe)
  cmake_parse_arguments(A "" "LABEL;TIMEOUT" "PROPERTIES" ${ARGN})
  tornelix_tests_without_display()
  tornelix_test_time_limit(limit ${A_TIMEOUT})
  tornelix_test_time_factor(${exe} PRIVATE)
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${A_LABEL} TIMEOUT ${limit} ${A_PROPERTIES})
endfunction()

# A libFuzzer target, built only with -DFUZZ=ON under clang. Other builds leave its source out of the
# build but keep it in the compile database (an object library outside "all"), so that the clang check
# of `make test` (tools/check-clang.py) reads the entry points that only the fuzz build compiles.
#   tornelix_fuzzer(NAME SOURCE file LIBS lib...)
function(tornelix_fuzzer name)
  cmake_parse_arguments(A "" "SOURCE" "LIBS" ${ARGN})
  if(FUZZ)
    add_executable(${name} ${A_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${A_SOURCE})
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# A test of the default run (label unit) that runs COMMAND, with the time limit of SECONDS in the
# Release build (tornelix_test_time_limit); PROPERTIES adds test properties. Every test that is not a
# GoogleTest case is made here, so that none runs without a limit (tools.EveryTestHasATimeLimit).
#   tornelix_test(NAME name TIMEOUT seconds COMMAND program args... [PROPERTIES name value...])
function(tornelix_test)
  # Parsed from the arguments themselves, so that a semicolon in a shell command stays in it.
  cmake_parse_arguments(PARSE_ARGV 0 A "" "NAME;TIMEOUT" "COMMAND;PROPERTIES")
  tornelix_test_time_limit(limit ${A_TIMEOUT})
  tornelix_tests_without_display()
  add_test(NAME ${A_NAME} COMMAND ${A_COMMAND})
  set_tests_properties(${A_NAME} PROPERTIES LABELS unit TIMEOUT ${limit} ${A_PROPERTIES})
endfunction()

# A command-line check of a tool: its standard output and error, then "exit N", must match OUTPUT
# (a regular expression), so that both the message and the exit status are checked. A tool's check
# takes well under a second: a minute is a hang.
#   tornelix_tool_test(NAME name OUTPUT regex COMMAND program args...)
function(tornelix_tool_test)
  cmake_parse_arguments(A "" "NAME;OUTPUT" "COMMAND" ${ARGN})
  tornelix_test(NAME ${A_NAME} TIMEOUT 60 COMMAND sh -c "\"$@\" 2>&1; echo \"exit $?\"" sh ${A_COMMAND}
                PROPERTIES PASS_REGULAR_EXPRESSION "${A_OUTPUT}")
endfunction()

# Every executable of the build, whichever folder defines it, as the list VARIABLE. Complete only at
# the end of the top folder (cmake_language(DEFER)), once every executable exists.
#   tornelix_executables(VARIABLE)
function(tornelix_executables variable)
  set(executables "")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${subdirs})
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        list(APPEND executables ${target})
      endif()
    endforeach()
  endwhile()
  set(${variable} ${executables} PARENT_SCOPE)
endfunction()

# Links LIB into every executable of the build. Call it deferred to the end of the top folder.
#   tornelix_link_into_executables(LIB)
function(tornelix_link_into_executables lib)
  tornelix_executables(executables)
  foreach(target IN LISTS executables)
    set_property(TARGET ${target} APPEND PROPERTY LINK_LIBRARIES ${lib})
  endforeach()
endfunction()

# Links LIB into every test program: each executable that names GoogleTest among its own link
# libraries, not only through a library's. Call it deferred to the end of the top folder.
#   tornelix_link_into_test_programs(LIB)
function(tornelix_link_into_test_programs lib)
  tornelix_executables(executables)
  foreach(target IN LISTS executables)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(gtest GTest::gtest GTest::gtest_main GTest::gmock GTest::gmock_main)
      if(gtest IN_LIST links)
        set_property(TARGET ${target} APPEND PROPERTY LINK_LIBRARIES ${lib})
        break()
      endif()
    endforeach()
  endforeach()
endfunction()

# An object library NAME of SOURCE that sees the text of the suppression file SUPP as the C string
# VARIABLE (in the generated VARIABLE.inc), and is linked into every executable of the build. Call it
# deferred, as tornelix_link_into_executables.
#   tornelix_sanitizer_defaults(NAME SOURCE SUPP VARIABLE)
function(tornelix_sanitizer_defaults name source supp variable)
  file(READ ${supp} suppressions)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/sanitizers/${variable}.inc @ONLY
       CONTENT "static const char ${variable}[] = R\"supp(@suppressions@)supp\";\n")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${supp})
  add_library(${name} OBJECT ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_BINARY_DIR}/sanitizers)
  tornelix_link_into_executables(${name})
endfunction()
