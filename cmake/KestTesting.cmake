# Test binaries are GoogleTest executables whose cases ctest discovers at test time. JUCE's assertions and leak
# reports only print, so their texts fail the test.
find_package(GTest REQUIRED)
include(GoogleTest)

# One alternation: a list would reach ctest through the discovery script as its first element only.
set(KEST_TEST_FAIL_PATTERNS "JUCE Assertion failure|Leaked objects detected")

# kest_add_gtest(<name> LABEL <label> SOURCES <files...> [LIBRARIES <targets...>] [JUCE_MAIN] [TIMEOUT <s>]
#                [RESOURCE_LOCK <name>] [SERIAL])
# JUCE_MAIN links a main that runs the cases on a JUCE message thread, each case's process with an X server of its own
# (so windows, the pointer and keys of one case never meet another's); without it the plain GoogleTest main is used.
# Cases that share a RESOURCE_LOCK never run at the same time; SERIAL cases run with nothing else beside them (audio
# paced in real time loses blocks on a machine busy with other tests).
function(kest_add_gtest name)
    cmake_parse_arguments(ARG "JUCE_MAIN;SERIAL" "LABEL;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
    if(ARG_JUCE_MAIN)
        target_link_libraries(${name} PRIVATE kest_test_juce_main)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    # Helpers shared by a test binary sit at the root of its folder, its tests in subfolders below.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_SOURCE_DIR})
    set(lock_property "")
    if(ARG_RESOURCE_LOCK)
        set(lock_property RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(ARG_SERIAL)
        list(APPEND lock_property RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            LABELS "${ARG_LABEL}"
            TIMEOUT ${ARG_TIMEOUT}
            ${lock_property}
            FAIL_REGULAR_EXPRESSION "${KEST_TEST_FAIL_PATTERNS}")
endfunction()

# kest_add_benchmark(<name> SOURCES <files...> [LIBRARIES <targets...>])
function(kest_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    set_property(GLOBAL APPEND PROPERTY KEST_BENCHMARKS ${name})
endfunction()
