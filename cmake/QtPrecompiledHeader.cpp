// SPDX-License-Identifier: MIT
// The one source of the target that builds the shared precompiled header of Qt's headers
// (cmake/PrecompiledHeaders.cmake); it compiles nothing of its own.
