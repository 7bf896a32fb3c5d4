// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

/*
    Logging rules that users and distributions keep, which hide every warning and critical message
    of Qt's: given in the environment, or in the user's own qtlogging.ini. A program started under
    them must end as it does without them.
*/
enum class LoggingRules {
    None,
    Environment, // QT_LOGGING_RULES
    ConfigFile,  // QtProject/qtlogging.ini in the user's configuration folder
};

inline const char *loggingRulesName(LoggingRules rules)
{
    switch (rules) {
    case LoggingRules::Environment:
        return "QT_LOGGING_RULES hides warnings";
    case LoggingRules::ConfigFile:
        return "qtlogging.ini hides warnings";
    default:
        return "";
    }
}

/*!
    Puts \a rules into \a environment. The configuration file is written into \a configHome, a
    folder of the test's own, which becomes the user's configuration folder (XDG_CONFIG_HOME).
    Returns false when the file could not be written.
*/
inline bool
applyLoggingRules(LoggingRules rules, QProcessEnvironment &environment, const QString &configHome)
{
    const QString hideWarnings = QStringLiteral("*.warning=false;*.critical=false");
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    environment.remove(QStringLiteral("QT_LOGGING_CONF"));
    switch (rules) {
    case LoggingRules::None:
        return true;
    case LoggingRules::Environment:
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), hideWarnings);
        return true;
    case LoggingRules::ConfigFile: {
        if (!QDir(configHome).mkpath(QStringLiteral("QtProject")))
            return false;
        QFile file(configHome + QStringLiteral("/QtProject/qtlogging.ini"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray text = "[Rules]\n" + hideWarnings.toLatin1().replace(';', '\n') + '\n';
        if (file.write(text) != text.size() || !file.flush())
            return false;
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        return true;
    }
    }
    return false;
}
