// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

/*!
    The program's icon, as embedded in it: the images in the resource folder ":/icons/MAINICON",
    one file a size. Null when the program embeds none.
*/
QIcon applicationIcon();
