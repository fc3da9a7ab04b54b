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
