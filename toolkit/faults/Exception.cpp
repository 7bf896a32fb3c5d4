// SPDX-License-Identifier: MIT
#include "Exception.h"

#include "CallStack.h"

// Stores the message's UTF-8 bytes too, so that what() can return a pointer into them.
Exception::Exception(const QString &message)
    : m_message(message)
    , m_what(message.toUtf8())
    , m_stack(CallStack::capture(/*skip=*/1))
{}
