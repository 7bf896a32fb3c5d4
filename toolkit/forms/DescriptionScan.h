// SPDX-License-Identifier: MIT
#pragma once

#include "DescriptionFault.h"

#include <optional>

class QByteArray;

/*!
    A first pass over a window description's bytes, in time linear in its size, for what Qt's XML
    reader would read slowly or tell in the wrong place: an element with more attributes than
    maxAttributes (the reader compares each attribute with every one before it), and a byte that
    is not UTF-8 in a description in UTF-8 (the reader tells it on line 1). Returns the first such
    fault.
*/
namespace DescriptionScan {

//! Far beyond the few Qt Designer writes on an element.
constexpr int maxAttributes = 32;

std::optional<DescriptionFault> scan(const QByteArray &description);

} // namespace DescriptionScan
