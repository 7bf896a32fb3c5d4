// SPDX-License-Identifier: MIT
#pragma once

#include "MessageInterception.h"

#include <QList>
#include <QString>
#include <QtGlobal>

/*
    Explains Qt's failures while the widgets start. Qt explains a failure there in messages, then
    ends the process with a fatal message (abort(), a core dump). Its messages are shown at once,
    as Qt shows them, where the user's rules let them through; a copy of what they say is kept,
    so that a fatal message becomes a start-up error whose message says what failed and what to
    do, told after them.
*/
class StartupMessages
{
public:
    //! Starts explaining; \a argc and \a argv are the command line Qt reads its options from.
    StartupMessages(int argc, char **argv);
    ~StartupMessages() = default;
    StartupMessages(const StartupMessages &) = delete;
    StartupMessages &operator=(const StartupMessages &) = delete;

private:
    struct Message
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);
    QString platformSource() const;
    QString explain(const QString &fatal) const;

    QString m_platformOption;
    QString m_displayOption;
    QList<Message> m_seen; // what start-up's messages said, for the explanation of a failure
    MessageInterception m_interception;
};
