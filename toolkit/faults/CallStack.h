// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

namespace CallStack {
//! Return addresses of the caller's stack, innermost first, leaving out the innermost \a skip.
std::vector<void *> capture(int skip = 0);
} // namespace CallStack
