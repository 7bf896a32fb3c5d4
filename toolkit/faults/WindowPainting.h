// SPDX-License-Identifier: MIT
#pragma once

/*!
    A window is drawn into its backing store, an image the size of the window, which the platform
    then copies to the screen. Where that image cannot be had (too little memory for it), Qt warns
    and goes on: the window's painting cannot begin, and it stays black on the screen, or shows
    what was under it, while the program waits for a user who cannot use it.
*/
namespace WindowPainting {

/*!
    From now on, a window whose paint finds no device to paint on in its backing store ends the
    process with a report and status 217, showing no box (the box could not be painted either):
    an image that could not be allocated is told as memory that ran out. Asks the backing store
    itself, at each paint of a window, never Qt's messages. Needs the application object.
*/
void endWhenAWindowCannotBePainted();

} // namespace WindowPainting
