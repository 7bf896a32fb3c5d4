# SPDX-License-Identifier: MIT
# Smoke test of the start-up runner: runs it with --quick on the programs given after the script
# (name=path) and checks that it succeeded and printed its table. No timing is checked.
#   cmake -DPYTHON=... -DRUNNER=... -DFIRSTFRAME=... -P check-table.cmake name=path...

set(programs)
set(after_script FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(after_script)
        list(APPEND programs "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "-P")
        math(EXPR script "${i} + 1")
        set(skip ${script})
    endif()
    if(DEFINED skip AND i EQUAL skip)
        set(after_script TRUE)
    endif()
endforeach()

execute_process(
    COMMAND "${PYTHON}" "${RUNNER}" --quick --firstframe "${FIRSTFRAME}" ${programs}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The runner failed (${result}).")
endif()
if(NOT output MATCHES "\n\\| program \\|[^\n]*\n\\|[-|: ]+\\|\n\\| ")
    message(FATAL_ERROR "The runner printed no table.")
endif()
