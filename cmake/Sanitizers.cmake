# SPDX-License-Identifier: MIT
# How AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer report, for every program the
# build runs (the asan preset builds with them; other builds ignore these variables). The asan test
# preset in CMakePresets.json gives the tests, and the programs they start, the same options.
# Reports about system libraries are listed, each with its reason, in tests/sanitizers/asan.supp
# and lsan.supp.
set(BRISQUEL_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizers/asan.supp:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizers/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
