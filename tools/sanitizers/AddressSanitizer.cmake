# The AddressSanitizer build's runtime options and leak suppressions, compiled into every executable so
# that a test or the game started by hand runs as it runs under ctest. Included once every folder is read.

file(READ ${CMAKE_CURRENT_LIST_DIR}/lsan.supp leak_suppressions)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/sanitizers/LeakSuppressions.inc @ONLY
     CONTENT "static const char kLeakSuppressions[] = R\"supp(@leak_suppressions@)supp\";\n")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
add_library(sanitizer_address_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/AddressOptions.cpp)
target_include_directories(sanitizer_address_options PRIVATE ${PROJECT_BINARY_DIR}/sanitizers)

# address_faults CASE: a deliberate fault per case, which the options must leave reported.
add_executable(address_faults ${CMAKE_CURRENT_LIST_DIR}/AddressFaults.cpp)
tornelix_link_into_executables(sanitizer_address_options)
foreach(fault_case
    "use-after-free|ERROR: AddressSanitizer: heap-use-after-free"
    "leak|ERROR: LeakSanitizer: detected memory leaks.*Direct leak of 40 byte")
  string(REPLACE "|" ";" words "${fault_case}")
  list(POP_FRONT words fault report)
  tornelix_tool_test(NAME sanitizers.address.Reports.${fault} COMMAND $<TARGET_FILE:address_faults> ${fault}
                     OUTPUT "${report}.*\nexit 1\n$")
endforeach()
