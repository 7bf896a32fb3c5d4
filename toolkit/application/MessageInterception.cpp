// SPDX-License-Identifier: MIT
#include "MessageInterception.h"

#include <QString>

#include <cstdio>

// Links live interceptions into a chain through m_outer, headed by s_innermost. intercept() runs
// the head's handler, and passOn() moves a message one step outward. Interceptions must end in the
// reverse order of their making, as each destructor makes its own m_outer the head again.
MessageInterception::MessageInterception(Handler handler)
    : m_handler(std::move(handler))
    , m_outer(s_innermost)
{
    Q_ASSERT_X(s_router, "MessageInterception", "no router: the application object routes them");
    if (s_router) {
        const QtMessageHandler previous = qInstallMessageHandler(s_router);
        // Stays null when the router was already in place; the destructor then leaves Qt's handler
        // alone.
        if (previous != s_router)
            m_displaced = previous;
    }
    s_innermost = this;
}

MessageInterception::~MessageInterception()
{
    s_innermost = m_outer;
    if (m_displaced)
        qInstallMessageHandler(m_displaced);
}

void MessageInterception::passOn(QtMsgType type,
                                 const QMessageLogContext &context,
                                 const QString &text) const
{
    // With B made inside A, B's message goes to A's handler, and reaches the handler A displaced
    // only if A passes it on too.
    if (m_outer)
        m_outer->m_handler(type, context, text);
    else if (m_displaced)
        m_displaced(type, context, text);
    else if (s_unintercepted)
        s_unintercepted(type, context, text);
    else // written as Qt writes them
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

bool MessageInterception::intercept(QtMsgType type,
                                    const QMessageLogContext &context,
                                    const QString &text)
{
    if (!s_innermost)
        return false;
    s_innermost->m_handler(type, context, text);
    // True even when the handler drops the message.
    return true;
}

void MessageInterception::setRouter(QtMessageHandler router, QtMessageHandler unintercepted)
{
    s_router = router;
    s_unintercepted = unintercepted;
}
