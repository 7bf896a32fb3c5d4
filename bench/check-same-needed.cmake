# SPDX-License-Identifier: MIT
# Checks that the uic twin asks the dynamic loader for the same libraries as the program, in the
# same order: the order of an executable's NEEDED entries is the order of the loader's lookup
# scope, and a library in another place changes the cost of every symbol lookup at start-up.
#   cmake -DREADELF=... -DPROGRAM=... -DTWIN=... -P check-same-needed.cmake

function(needed_entries executable result)
    execute_process(COMMAND "${READELF}" --dynamic "${executable}"
        RESULT_VARIABLE status OUTPUT_VARIABLE dynamic ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "readelf could not read ${executable} (${status}): ${errors}")
    endif()
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" lines "${dynamic}")
    set(libraries)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ".*\\[([^]]*)\\]$" "\\1" library "${line}")
        list(APPEND libraries "${library}")
    endforeach()
    if(NOT libraries)
        message(FATAL_ERROR "${executable} has no NEEDED entries: not a dynamic executable?")
    endif()
    set(${result} "${libraries}" PARENT_SCOPE)
endfunction()

needed_entries("${PROGRAM}" program)
needed_entries("${TWIN}" twin)
message("program: ${program}")
message("twin:    ${twin}")
if(NOT program STREQUAL twin)
    message(FATAL_ERROR "The uic twin's NEEDED entries differ from the program's: its start-up "
                        "would not be comparable. Link the twin as the toolkit links "
                        "(bench/CMakeLists.txt).")
endif()
