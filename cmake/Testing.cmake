# morvane_add_test(<name> LABEL <unit|db|gui|e2e> SOURCES <files...> LIBS <targets...>)
# One test binary whose GoogleTest cases are discovered one by one and labelled;
# MORVANE_TEST_DATA_DIR names its data/ folder.
include(GoogleTest)
find_package(GTest REQUIRED)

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
endfunction()

# morvane_add_road(<name> <script> [ARGS <arguments...>] [ENVIRONMENT <var=value...>])
# An end-to-end road, E2E.<name>: a script of app/tests/e2e driving the real program under an X server
# of its own. Its steps wait on what the screen shows, so its limit is only for a hang. The roads run
# one at a time, each counted as two processors (the program and its X server), so that a busy
# machine slows them without starving them.
function(morvane_add_road name script)
    cmake_parse_arguments(R "" "" "ARGS;ENVIRONMENT" ${ARGN})
    add_test(NAME E2E.${name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script} ${R_ARGS})
    set_tests_properties(E2E.${name} PROPERTIES LABELS e2e TIMEOUT 900 RESOURCE_LOCK e2e PROCESSORS 2)
    if(R_ENVIRONMENT)
        set_tests_properties(E2E.${name} PROPERTIES ENVIRONMENT "${R_ENVIRONMENT}")
    endif()
endfunction()
