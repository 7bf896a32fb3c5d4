// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

/*!
    A report that ends the program is written to standard error, which may be a pipe that nobody
    reads, and full: a plain write() would wait for ever, and the program would never end.
*/
namespace BoundedWrite {

/*!
    Writes \a size bytes of \a text to standard error, waiting at most a few seconds for it to
    take them; what it has not taken by then is dropped, and so is all that is written after it.
    Calls only async-signal-safe functions: a signal handler may call it.
*/
void toStandardError(const char *text, std::size_t size);

} // namespace BoundedWrite
