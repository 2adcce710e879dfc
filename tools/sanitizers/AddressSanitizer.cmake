# The AddressSanitizer build's runtime options and leak suppressions, compiled into every executable so
# that a test or the game started by hand runs as it runs under ctest. Included once every folder is read.

# address_faults CASE: a deliberate fault per case, which the options must leave reported.
add_executable(address_faults ${CMAKE_CURRENT_LIST_DIR}/AddressFaults.cpp)
foreach(fault_case
    "use-after-free|ERROR: AddressSanitizer: heap-use-after-free"
    "leak|ERROR: LeakSanitizer: detected memory leaks.*Direct leak of 40 byte")
  string(REPLACE "|" ";" words "${fault_case}")
  list(POP_FRONT words fault report)
  tornelix_tool_test(NAME sanitizers.address.Reports.${fault} COMMAND $<TARGET_FILE:address_faults> ${fault}
                     OUTPUT "${report}.*\nexit 1\n$")
endforeach()

# Last, so that the fault program above carries the options too.
tornelix_sanitizer_defaults(sanitizer_address_options ${CMAKE_CURRENT_LIST_DIR}/AddressOptions.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/lsan.supp kLeakSuppressions)
