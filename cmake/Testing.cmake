# morvane_add_test(<name> LABEL <unit|db|gui|e2e> SOURCES <files...> LIBS <targets...>)
# One test binary whose GoogleTest cases are discovered one by one and labelled;
# MORVANE_TEST_DATA_DIR names its data/ folder.
include(GoogleTest)
find_package(GTest REQUIRED)

# The heaviest tests as ctest timed them (a database server brought up, databases filled, archives of
# thousands of entries, thousands of refits, every core at once): an end-to-end road never runs beside
# one of them. Each holds a lock of its own, which every road takes as well, so that they still run
# beside each other. GoogleTest's cases exist only once ctest has listed them, so a file that ctest
# includes after them gives them their locks (a name not found there is passed over).
set(MORVANE_HEAVY_TESTS
    LocalDatabaseTest.FirstRunBringsUpTheServerAndTheStoredLoginWorks
    LoginPasswordTest.ThreeWrongPasswordsWarnThreeTimesThenTheRightOneConnects
    ScenarioStorageTest.TheDatabaseExampleGoesThroughTheDatabaseWhole
    ScenarioStorageTest.BenchmarkFileThroughTheDatabaseComesBackTheSame
    HostileArchives.SoundStartingPointsExtractAndUpdateUnchanged
    SplitArchives.SixtyFiveThousandEntriesTakeZip64EndRecordsInTheLastVolume
    StatisticalDistributionTest.RandomValuesRefitToTheOriginalDistribution
    MonteCarloLimitsTest.AllCoresGiveTheLimitsOfOneBitForBit)
list(TRANSFORM MORVANE_HEAVY_TESTS PREPEND heavy: OUTPUT_VARIABLE MORVANE_HEAVY_LOCKS)
set(MORVANE_HEAVY_TESTS_FILE ${CMAKE_BINARY_DIR}/heavyTests.cmake)
set(heavyTestLocks "")
foreach(test lock IN ZIP_LISTS MORVANE_HEAVY_TESTS MORVANE_HEAVY_LOCKS)
    string(APPEND heavyTestLocks "set_tests_properties(${test} PROPERTIES RESOURCE_LOCK ${lock})\n")
endforeach()
file(WRITE ${MORVANE_HEAVY_TESTS_FILE} "${heavyTestLocks}")

function(morvane_add_test name)
    cmake_parse_arguments(T "" "LABEL;MAIN" "SOURCES;LIBS" ${ARGN})
    if(NOT T_LABEL)
        message(FATAL_ERROR "morvane_add_test(${name}): LABEL is required")
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE project_options ${T_LIBS} GTest::gtest GTest::gmock)
    if(T_MAIN)
        target_link_libraries(${name} PRIVATE ${T_MAIN})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    # Fixture files lie in data/ beside the test sources.
    target_compile_definitions(${name} PRIVATE MORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        PROPERTIES LABELS ${T_LABEL}
        DISCOVERY_TIMEOUT 60)
    # The heavy tests' locks come after every list of cases of the folder.
    get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
    list(REMOVE_ITEM includes ${MORVANE_HEAVY_TESTS_FILE})
    set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${includes} ${MORVANE_HEAVY_TESTS_FILE})
endfunction()

# morvane_add_road(<name> <script> [ARGS <arguments...>] [ENVIRONMENT <var=value...>])
# An end-to-end road, E2E.<name>: a script of app/tests/e2e driving the real program under an X server
# of its own. Its steps wait on what the screen shows, so its limit is only for a hang. The roads run
# one at a time and never beside the heaviest tests, each counted as two processors (the program and
# its X server), so that a busy machine slows them without starving them.
function(morvane_add_road name script)
    cmake_parse_arguments(R "" "" "ARGS;ENVIRONMENT" ${ARGN})
    add_test(NAME E2E.${name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script} ${R_ARGS})
    set_tests_properties(E2E.${name} PROPERTIES LABELS e2e TIMEOUT 900 PROCESSORS 2
        RESOURCE_LOCK "e2e;${MORVANE_HEAVY_LOCKS}")
    if(R_ENVIRONMENT)
        set_tests_properties(E2E.${name} PROPERTIES ENVIRONMENT "${R_ENVIRONMENT}")
    endif()
endfunction()
