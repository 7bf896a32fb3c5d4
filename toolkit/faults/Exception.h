// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
#include <vector>

/*!
    The base of every error the toolkit raises. It carries a message for the user, the name of
    its class for reports, and the call stack where it was raised.
*/
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);

    //! The class name shown in error reports ("EResNotFound", ...).
    virtual QString className() const { return QStringLiteral("Exception"); }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

    //! Return addresses of the call stack at the point the error was raised, innermost first.
    const std::vector<void *> &stack() const { return m_stack; }

private:
    QString m_message;
    QByteArray m_what;
    std::vector<void *> m_stack;
};

//! A resource the program needs is not embedded in it.
class EResNotFound : public Exception
{
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EResNotFound"); }
};

//! A window description could not be read or does not match its window class.
class EReadError : public Exception
{
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EReadError"); }
};

//! The toolkit could not start (no display, no platform plugin, ...).
class EStartupError : public Exception
{
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EStartupError"); }
};
