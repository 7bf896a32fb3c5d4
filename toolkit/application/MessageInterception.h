// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <functional>

/*!
    Qt's messages pass through one router for the whole run, the application object's. A part of
    the toolkit that needs them for a while (start-up holding Qt's warnings back, the loader
    collecting what a window description got wrong) intercepts them while an interception lives,
    instead of installing a handler of its own.

    Before any interception sees a message, the router ends the program when Qt says that it
    could not start a thread: that holds wherever the message comes from. Interceptions nest: the
    innermost one is given each message, and may pass it on to what was there before it. Where
    another handler has taken Qt's messages since the router was installed (QtTest's, in a test),
    an interception puts the router back for its lifetime, and passes messages on to that handler.
*/
class MessageInterception
{
public:
    using Handler = std::function<void(QtMsgType, const QMessageLogContext &, const QString &)>;

    explicit MessageInterception(Handler handler);
    ~MessageInterception();
    MessageInterception(const MessageInterception &) = delete;
    MessageInterception &operator=(const MessageInterception &) = delete;

    //! Hands a message to what was there before: the interception this one was made inside of,
    //! or else the handling that messages no interception keeps get.
    void passOn(QtMsgType type, const QMessageLogContext &context, const QString &text) const;

    //! Gives a message to the innermost interception; false when there is none. For the router.
    static bool intercept(QtMsgType type, const QMessageLogContext &context, const QString &text);
    /*!
        Qt's messages go through \a router, installed by the caller, which gives them to
        intercept(); \a unintercepted handles those that no interception keeps.
    */
    static void setRouter(QtMessageHandler router, QtMessageHandler unintercepted);

private:
    Handler m_handler;
    MessageInterception *m_outer = nullptr;
    QtMessageHandler m_displaced = nullptr; // the handler the router was put back over

    static inline MessageInterception *s_innermost = nullptr;
    static inline QtMessageHandler s_router = nullptr;
    static inline QtMessageHandler s_unintercepted = nullptr;
};
