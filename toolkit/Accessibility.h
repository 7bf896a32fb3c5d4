// SPDX-License-Identifier: MIT
#pragma once

/*!
    Makes the toolkit's windows and containers known to screen readers as what they are: a
    window as a window (named by its caption, active while it has the focus) and a panel as a
    panel. Qt's own defaults give a plain window the role of a filler and a framed container
    that of a top-level frame, which makes screen readers ignore every control inside it.

    The toolkit's classes call it before they are first shown; calling it again does nothing.
*/
void installToolkitAccessibility();
