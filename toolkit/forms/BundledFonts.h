// SPDX-License-Identifier: MIT
#pragma once

/*!
    Makes the fonts that the program carries in its resources (:/toolkit/fonts) known to Qt, once
    per run. The window descriptions name their font (DejaVu Sans); a Linux system has it from
    its own packages, but Windows has no such font, and without it Qt takes whatever family comes
    first, a symbol font among them. So the Windows program carries the font itself. Where the
    program carries none, this does nothing. A font that cannot be registered is reported on
    standard error, and the windows are then drawn with Qt's choice of font.
*/
void registerBundledFonts();
