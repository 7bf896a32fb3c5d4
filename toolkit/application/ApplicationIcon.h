// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

/*!
    The program's icon, as embedded in it: the images in the resource folder ":/icons/MAINICON",
    one file a size, each the pixels of a square in 32-bit premultiplied ARGB as the build
    converts them (tools/icon-pixels). Null when the program embeds none.
*/
QIcon applicationIcon();
