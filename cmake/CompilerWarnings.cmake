# SPDX-License-Identifier: MIT
# Warnings every target of the project is built with; CI turns them into errors.
add_library(brisquel_warnings INTERFACE)
target_compile_options(brisquel_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>
    $<$<CXX_COMPILER_ID:MSVC>:/W4>)
if(BRISQUEL_WARNINGS_AS_ERRORS)
    target_compile_options(brisquel_warnings INTERFACE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>
        $<$<CXX_COMPILER_ID:MSVC>:/WX>)
endif()
