# Warnings and floating-point habits shared by every target of the project.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE
    -Wall -Wextra
    # Results are compared against exact formulas: no fused multiply-add behind our back.
    -ffp-contract=off)

# CI turns warnings into errors so that none comes back (scripts/build passes MORVANE_WERROR from the
# environment); a developer's own build keeps them as warnings.
option(MORVANE_WERROR "Treat compiler warnings as errors" OFF)
if(MORVANE_WERROR)
    target_compile_options(project_options INTERFACE -Werror)
endif()

# Core layers must never see Qt: this function is the one way a core target is made.
function(morvane_core_library name)
    add_library(${name} ${ARGN})
    target_link_libraries(${name} PUBLIC project_options)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# Checked builds: AddressSanitizer and UndefinedBehaviorSanitizer on every target, the solver library
# included, stopping at the first report (scripts/sanitizer-tests builds and runs the tests so).
option(MORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MORVANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer, which cannot go with the two above (scripts/sanitizer-tests --thread builds so).
option(MORVANE_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(MORVANE_SANITIZE_THREAD)
    if(MORVANE_SANITIZE)
        message(FATAL_ERROR "MORVANE_SANITIZE_THREAD cannot go with MORVANE_SANITIZE")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# libFuzzer harnesses of the file parsers (tests/fuzz); they need clang and imply the sanitizers.
option(MORVANE_FUZZ "Build the libFuzzer harnesses in tests/fuzz (clang only)" OFF)
if(MORVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "MORVANE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    if(NOT MORVANE_SANITIZE)
        message(FATAL_ERROR "MORVANE_FUZZ goes with MORVANE_SANITIZE=ON")
    endif()
    target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
