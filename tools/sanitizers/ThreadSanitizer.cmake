# The ThreadSanitizer build's suppressions, compiled into every executable so that a test or the game
# started by hand is checked as under ctest. Included once every folder is read.

# thread_faults race: a deliberate race, which the suppressions must leave reported.
add_executable(thread_faults ${CMAKE_CURRENT_LIST_DIR}/ThreadFaults.cpp)
target_link_libraries(thread_faults PRIVATE Threads::Threads)
tornelix_tool_test(NAME sanitizers.thread.Reports.race COMMAND $<TARGET_FILE:thread_faults> race
                   OUTPUT "WARNING: ThreadSanitizer: data race.*ThreadFaults.cpp.*\nexit 66\n$")

# Last, so that the fault program above carries the options too.
tornelix_sanitizer_defaults(sanitizer_thread_options ${CMAKE_CURRENT_LIST_DIR}/ThreadOptions.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/tsan.supp kThreadSuppressions)
