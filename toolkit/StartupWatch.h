// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

/*
    While the widgets start, Qt explains a failure in warnings and then ends the process with a
    fatal message (abort(), a core dump). The warnings are held back; a fatal message becomes a
    start-up error whose message says what failed and what to do. When the widgets start, the
    warnings held back are passed on as they would have been.
*/
class StartupWatch
{
public:
    //! Starts watching; \a argc and \a argv are the command line Qt reads its options from.
    StartupWatch(int argc, char **argv);
    ~StartupWatch();
    StartupWatch(const StartupWatch &) = delete;
    StartupWatch &operator=(const StartupWatch &) = delete;

private:
    struct Message
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);
    QString platformSource() const;
    QString explain(const QString &fatal) const;

    static inline StartupWatch *s_watch = nullptr;
    QtMessageHandler m_previous = nullptr;
    QString m_platformOption;
    QString m_displayOption;
    QList<Message> m_held;
};
