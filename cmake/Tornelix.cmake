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
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${label} TIMEOUT 300 ${A_PROPERTIES})
  endforeach()
endfunction()

# A libFuzzer target, built only with -DFUZZ=ON under clang.
#   tornelix_fuzzer(NAME SOURCE file LIBS lib...)
function(tornelix_fuzzer name)
  cmake_parse_arguments(A "" "SOURCE" "LIBS" ${ARGN})
  if(FUZZ)
    add_executable(${name} ${A_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

# A command-line check of a tool: its standard output and error, then "exit N", must match OUTPUT
# (a regular expression), so that both the message and the exit status are checked.
#   tornelix_tool_test(NAME name OUTPUT regex COMMAND program args...)
function(tornelix_tool_test)
  cmake_parse_arguments(A "" "NAME;OUTPUT" "COMMAND" ${ARGN})
  add_test(NAME ${A_NAME} COMMAND sh -c "\"$@\" 2>&1; echo \"exit $?\"" sh ${A_COMMAND})
  set_tests_properties(${A_NAME} PROPERTIES LABELS unit PASS_REGULAR_EXPRESSION "${A_OUTPUT}")
endfunction()
