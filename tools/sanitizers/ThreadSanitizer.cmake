# The ThreadSanitizer build's suppressions, compiled into every executable so that a test or the game
# started by hand is checked as under ctest. Included once every folder is read.

file(READ ${CMAKE_CURRENT_LIST_DIR}/tsan.supp thread_suppressions)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/sanitizers/ThreadSuppressions.inc @ONLY
     CONTENT "static const char kThreadSuppressions[] = R\"supp(@thread_suppressions@)supp\";\n")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/tsan.supp)
add_library(sanitizer_thread_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/ThreadOptions.cpp)
target_include_directories(sanitizer_thread_options PRIVATE ${PROJECT_BINARY_DIR}/sanitizers)

# thread_faults race: a deliberate race, which the suppressions must leave reported.
add_executable(thread_faults ${CMAKE_CURRENT_LIST_DIR}/ThreadFaults.cpp)
target_link_libraries(thread_faults PRIVATE Threads::Threads)
tornelix_link_into_executables(sanitizer_thread_options)
tornelix_tool_test(NAME sanitizers.thread.Reports.race COMMAND $<TARGET_FILE:thread_faults> race
                   OUTPUT "WARNING: ThreadSanitizer: data race.*ThreadFaults.cpp.*\nexit 66\n$")
