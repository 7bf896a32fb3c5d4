// SPDX-License-Identifier: MIT
#include "MessageInterception.h"

#include "LoggingFilter.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <mutex>

thread_local MessageInterception *MessageInterception::t_innermost = nullptr;

namespace {

// Read by the router on whichever thread writes a message.
std::atomic<QtMessageHandler> router = nullptr;
std::atomic<QtMessageHandler> unintercepted = nullptr;
// The handler that the router was put back over, while any interception lives.
std::atomic<QtMessageHandler> displaced = nullptr;

// The interceptions alive on all threads: the first one puts the router back, the last one
// gives Qt's messages back to the handler it displaced.
std::mutex livingGuard;
int living = 0;

} // namespace

MessageInterception::MessageInterception(Handler handler)
    : m_handler(std::move(handler))
    , m_outer(t_innermost)
{
    Q_ASSERT_X(router, "MessageInterception", "no router: the application object routes them");
    {
        const std::lock_guard lock(livingGuard);
        if (living++ == 0 && router) {
            const QtMessageHandler previous = qInstallMessageHandler(router);
            if (previous != router)
                displaced = previous;
        }
    }
    t_innermost = this;
}

MessageInterception::~MessageInterception()
{
    t_innermost = m_outer;
    const std::lock_guard lock(livingGuard);
    if (--living == 0) {
        if (const QtMessageHandler previous = displaced.exchange(nullptr))
            qInstallMessageHandler(previous);
    }
}

void MessageInterception::passOn(QtMsgType type,
                                 const QMessageLogContext &context,
                                 const QString &text) const
{
    deliver(m_outer, type, context, text);
}

void MessageInterception::intercept(QtMsgType type,
                                    const QMessageLogContext &context,
                                    const QString &text)
{
    deliver(t_innermost, type, context, text);
}

void MessageInterception::deliver(const MessageInterception *interception,
                                  QtMsgType type,
                                  const QMessageLogContext &context,
                                  const QString &text)
{
    if (interception)
        interception->m_handler(type, context, text);
    else
        handleUnintercepted(type, context, text);
}

void MessageInterception::handleUnintercepted(QtMsgType type,
                                              const QMessageLogContext &context,
                                              const QString &text)
{
    // Kept for the toolkit's judgement, which the user's rules would have hidden.
    if (!LoggingFilter::userShows(type, context.category))
        return;
    if (const QtMessageHandler handler = displaced)
        handler(type, context, text);
    else if (const QtMessageHandler handler = unintercepted)
        handler(type, context, text);
    else // written as Qt writes them
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void MessageInterception::setRouter(QtMessageHandler newRouter, QtMessageHandler newUnintercepted)
{
    router = newRouter;
    unintercepted = newUnintercepted;
}
