// SPDX-License-Identifier: MIT
#pragma once

#include "MessageInterception.h"

#include <QList>
#include <QString>
#include <QtGlobal>

/*
    Holds back and explains Qt's messages while the widgets start. Qt explains a failure there in
    warnings, then ends the process with a fatal message (abort(), a core dump). The warnings are
    held back; a fatal message becomes a start-up error whose message says what failed and what
    to do. When the widgets have started, the warnings held back are passed on as they would have
    been.
*/
class StartupMessages
{
public:
    //! Starts holding back; \a argc and \a argv are the command line Qt reads its options from.
    StartupMessages(int argc, char **argv);
    ~StartupMessages();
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
    QList<Message> m_held;
    MessageInterception m_interception;
};
