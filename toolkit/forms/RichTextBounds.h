// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/*!
    The bounds within which a text that Qt shows as rich text (HTML) is accepted from a window
    description. Qt lays such a text out in time that grows with the nesting of its tables (it
    doubles with each level), with its elements' nesting (it recurses once a level), and with the
    sizes its attributes and style ask for; and it reads each image the text names, from any file
    of the machine. Within these bounds a text shows at once, and reads nothing from outside the
    program.
*/
namespace RichTextBounds {

constexpr int maxNesting = 16;
constexpr int maxTableNesting = 3;
//! The largest number a size in an attribute or a style may be (pixels, points, cells).
constexpr int maxNumber = 1000;

//! Why \a text is refused, or an empty string when it is within the bounds.
QString fault(QStringView text);

//! Why a control's style sheet is refused: a picture it names from outside the program, which
//! Qt would read as it draws the control. Empty when it names none.
QString styleSheetFault(QStringView styleSheet);

} // namespace RichTextBounds
