// SPDX-License-Identifier: MIT
#pragma once

class TForm1;

/*!
    Builds the payment entry window into \a window the way a program compiled from its
    description would: with the code uic generates from Brisquel_Unit.ui, then everything the
    description loader does after QUiLoader (the controls' Loaded() calls,
    the control references and the event bindings). It does not raise the create event.
*/
void setupFromUic(TForm1 &window);
