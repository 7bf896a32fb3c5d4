// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <functional>

/*!
    Qt's messages pass through one router for the whole run, the application object's. A part of
    the toolkit that needs them for a while (start-up holding Qt's warnings back, the loader
    collecting what a window description got wrong) intercepts them while an interception lives,
    instead of installing a handler of its own.

    An interception takes the messages of the thread it was made on, and only those: a warning
    that Qt's D-Bus or X11 thread writes while the main thread loads a window is no fault of the
    window's description. Interceptions nest, each thread's apart: the innermost one of the thread
    that wrote a message is given it, and may pass it on to what was there before it. A message
    that no interception of its thread takes goes to the router's own handling.

    Before any interception sees a message, the router may end the program (when Qt says that it
    could not start a thread): that holds whichever thread the message comes from, and whatever
    the user's logging rules say (LoggingFilter keeps such messages enabled). A message that no
    interception takes reaches the user only where the user's rules let it through. Where another
   handler has taken Qt's messages since the router was installed (QtTest's, in a test), the router
   is put back while any interception lives, and the messages no interception takes go to that
   handler.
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
    //! or else the handling of the messages that no interception takes.
    void passOn(QtMsgType type, const QMessageLogContext &context, const QString &text) const;

    /*!
        For the router: gives a message to the innermost interception of the calling thread, or
        else to the handling of the messages that no interception takes.
    */
    static void intercept(QtMsgType type, const QMessageLogContext &context, const QString &text);
    /*!
        Qt's messages go through \a router, installed by the caller, which gives them to
        intercept(); \a unintercepted handles those that no interception takes.
    */
    static void setRouter(QtMessageHandler router, QtMessageHandler unintercepted);

private:
    //! Gives a message to \a interception, or, when there is none, to the handling of the
    //! messages that no interception takes.
    static void deliver(const MessageInterception *interception,
                        QtMsgType type,
                        const QMessageLogContext &context,
                        const QString &text);
    static void
    handleUnintercepted(QtMsgType type, const QMessageLogContext &context, const QString &text);

    Handler m_handler;
    MessageInterception *m_outer = nullptr; // on the same thread

    static thread_local MessageInterception *t_innermost;
};
