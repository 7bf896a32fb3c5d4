// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

/*!
    Makes the toolkit's windows and containers known to screen readers as what they are: a
    window as a window (named by its caption, active while it has the focus) and a panel as a
    panel. Qt's own defaults give a plain window the role of a filler and a framed container
    that of a top-level frame, which makes screen readers ignore every control inside it.

    Each toolkit class that it concerns calls it from its constructor, so that no control of the
    toolkit can be asked for before it is in place; calling it again does nothing.
*/
void installToolkitAccessibility();

/*!
    Tells screen readers again that the item \a item() of \a view has the focus, once the events
    now queued are handled and if \a view still has the focus then. Qt tells of a view's current
    item while the view takes the focus, before it tells of the view itself, which then drowns the
    item out. \a item() returns the item's index as the view's accessible interface counts its
    children, or -1 for none.
*/
void announceFocusedItemLater(QWidget *view, std::function<int()> item);
