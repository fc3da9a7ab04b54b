# Warnings and floating-point habits shared by every target of the project.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE
    -Wall -Wextra
    # Results are compared against exact formulas: no fused multiply-add behind our back.
    -ffp-contract=off)

# Core layers must never see Qt: this function is the one way a core target is made.
function(morvane_core_library name)
    add_library(${name} ${ARGN})
    target_link_libraries(${name} PUBLIC project_options)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
