// SPDX-License-Identifier: MIT
#include "HandlerErrors.h"

namespace {
// Set while the program's objects are made at start, before any handler can run.
constinit HandlerErrors *current = nullptr;
} // namespace

void HandlerErrors::install(HandlerErrors *errors)
{
    current = errors;
}

HandlerErrors *HandlerErrors::installed()
{
    return current;
}
