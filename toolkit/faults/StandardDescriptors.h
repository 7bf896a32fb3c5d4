// SPDX-License-Identifier: MIT
#pragma once

/*!
    A program may be started with its standard input, output or error closed (a launcher that
    closes them, `prog 2>&-`). The next file it opens, the connection to the X server say, then
    takes that number, and whatever is written to standard error goes into it: a report written
    into the X server's stream corrupts it, and the box that should show it waits for the server
    for ever.
*/
namespace StandardDescriptors {

//! Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. To be called first thing in
//! main(), before anything opens a file. Does nothing where there are no such descriptors.
void openTheClosedOnes();

} // namespace StandardDescriptors
