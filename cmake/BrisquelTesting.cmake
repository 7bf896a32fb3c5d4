# SPDX-License-Identifier: MIT
# How the project's tests are declared.
find_package(Qt6 REQUIRED COMPONENTS Test)

set(BRISQUEL_WITH_XVFB ${CMAKE_CURRENT_LIST_DIR}/../tests/e2e/with-xvfb.sh)
# Every test on Linux runs with caches of its own, the machine's and the user's read-only: a
# program started short of memory, for one, would write broken font caches for every program.
# On Windows (under Wine) the test executables are started as they are.
if(WIN32)
    set(BRISQUEL_WITH_PRIVATE_CACHES)
else()
    set(BRISQUEL_WITH_PRIVATE_CACHES ${CMAKE_CURRENT_LIST_DIR}/../tests/e2e/with-private-caches.sh)
endif()

# The Qt platform in-process tests run on: offscreen, or on Windows the real one (a Windows build
# built here runs its tests under Wine, on the X server that DISPLAY names).
if(WIN32)
    set(BRISQUEL_TEST_PLATFORM windows)
else()
    set(BRISQUEL_TEST_PLATFORM offscreen)
endif()

# What an in-process test may take before it counts as hung: under Wine each window a test shows
# costs about two seconds, and the controls' test shows many.
if(WIN32)
    set(BRISQUEL_UNIT_TEST_TIMEOUT 300)
else()
    set(BRISQUEL_UNIT_TEST_TIMEOUT 120)
endif()

# brisquel_add_test(<name> SOURCES <files...> [LIBRARIES <targets...>])
# An in-process QtTest executable, run on the platform above.
function(brisquel_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test brisquel_warnings ${arg_LIBRARIES})
    brisquel_use_qt_pch(${name})
    # Tests hand TForm Qt Designer's descriptions too, which the program does not read.
    if(TARGET toolkit_xml_descriptions)
        target_link_libraries(${name} PRIVATE toolkit_xml_descriptions)
    endif()
    brisquel_add_test_run(${name} ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=${BRISQUEL_TEST_PLATFORM};LC_ALL=C.UTF-8"
        LABELS unit
        TIMEOUT ${BRISQUEL_UNIT_TEST_TIMEOUT})
endfunction()

# brisquel_add_test_run(<name> <executable> [<arguments...>])
# The test <name>: the executable target <executable> run with <arguments...>, with caches of its
# own on Linux.
function(brisquel_add_test_run name executable)
    if(WIN32)
        add_test(NAME ${name} COMMAND ${executable} ${ARGN})
        # QtTest on Windows writes its log to the debugger (OutputDebugString), where no one reads
        # it, unless the program has a console or is told to use its standard output: under Wine,
        # whose standard handles are the test run's pipes, it has no console. Wine hands a Windows
        # program no QT_ variable of the Unix environment, only WINEQT_ ones, renamed QT_.
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT_MODIFICATION
                "QT_FORCE_STDERR_LOGGING=set:1;WINEQT_FORCE_STDERR_LOGGING=set:1")
    else()
        add_test(NAME ${name}
            COMMAND ${BRISQUEL_WITH_PRIVATE_CACHES} $<TARGET_FILE:${executable}> ${ARGN})
        # Where with-private-caches.sh cannot keep the machine's cache from the test.
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
endfunction()

# brisquel_add_e2e_test(<name> SOURCES <files...> [LIBRARIES <targets...>] [WRAPPER <script>])
# A test that drives the built executables on a private Xvfb server; WRAPPER, when given, runs
# the test inside it on that server (a session with a screen reader, for instance).
function(brisquel_add_e2e_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "WRAPPER" "SOURCES;LIBRARIES")
    brisquel_add_e2e_executable(${name} SOURCES ${arg_SOURCES} LIBRARIES ${arg_LIBRARIES})
    brisquel_add_e2e_run(${name} ${name} WRAPPER ${arg_WRAPPER})
endfunction()

# brisquel_add_e2e_executable(<name> SOURCES <files...> [LIBRARIES <targets...>])
# The executable of an end-to-end test whose runs are declared with brisquel_add_e2e_run.
function(brisquel_add_e2e_executable name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test brisquel_warnings ${arg_LIBRARIES})
    brisquel_use_qt_pch(${name})
    if(TARGET toolkit_xml_descriptions)
        target_link_libraries(${name} PRIVATE toolkit_xml_descriptions)
    endif()
endfunction()

# brisquel_add_e2e_run(<name> <executable> [WRAPPER <script>] [ARGUMENTS <arguments...>]
#                      [LOCALE <VARIABLE=value...>])
# A run of an end-to-end test's executable, the test <name>, on a private Xvfb server (inside
# WRAPPER when given), with QtTest's ARGUMENTS (a test function, for instance), in the locale
# that the LOCALE variables name (LC_ALL=C.UTF-8 when none is given).
function(brisquel_add_e2e_run name executable)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "WRAPPER" "ARGUMENTS;LOCALE")
    if(NOT arg_LOCALE)
        set(arg_LOCALE LC_ALL=C.UTF-8)
    endif()
    add_test(NAME ${name}
        COMMAND ${BRISQUEL_WITH_PRIVATE_CACHES} ${BRISQUEL_WITH_XVFB} ${arg_WRAPPER}
            $<TARGET_FILE:${executable}> ${arg_ARGUMENTS})
    set_tests_properties(${name} PROPERTIES
        # The test itself needs no display of its own; the programs it starts use Xvfb's.
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${arg_LOCALE}"
        # On X, system libraries built without frame pointers (libdbus) leak: the slow unwinder
        # gives LeakSanitizer the stacks that tests/sanitizers/lsan.supp names them by.
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0"
        LABELS e2e
        SKIP_RETURN_CODE 77
        TIMEOUT 300)
endfunction()
