// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

/*!
    An X display of the test's own that passes one client's connection on to a real X server,
    and breaks it on demand as a faulty server or a broken stream would. It takes a free display
    number as X servers do (its lock file, /tmp/.X<n>-lock, removed with it), listens on that
    display's abstract Unix socket, where xcb looks first, and connects to the server's. It
    reads the server's stream packet by packet (the connection setup, then 32-byte events and
    errors, and replies and generic events with their length), so that what it adds comes
    between two packets.
*/
class DisplayProxy
{
public:
    enum class Fault {
        //! A reply is held back for a second, then replaced by the header of one that claims
        //! more bytes, and nothing more is sent (breakReply()).
        HugeReply,
        //! A reply header claiming 2 GiB, then 8 KB of zeros, which are no packet.
        ReplyClaiming2GiB,
        //! 4 KB of random bytes (the same each run) in place of a packet.
        RandomBytes,
    };

    //! Passes the connection on to the X server of the display \a serverDisplay (":1").
    explicit DisplayProxy(const QString &serverDisplay);
    ~DisplayProxy();
    DisplayProxy(const DisplayProxy &) = delete;
    DisplayProxy &operator=(const DisplayProxy &) = delete;

    //! Whether it listens; false when no display number was free or its thread did not start.
    bool isListening() const;
    //! The DISPLAY for a client (":123").
    QString display() const;

    //! Sets the fault HugeReply before any client connects: the \a ordinal-th reply (from 1)
    //! claims \a replyBytes.
    void breakReply(int ordinal, quint32 replyBytes);
    //! Breaks the connection as \a fault says, now (at the next boundary of the server's
    //! packets).
    void inject(Fault fault);
    //! Whether what inject() asked has been done.
    bool injected() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
