// SPDX-License-Identifier: MIT
#include "LoggingFilter.h"

#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>

#include <atomic>
#include <cstring>
#include <mutex>

namespace LoggingFilter {
namespace {

struct Shown
{
    bool debug = true;
    bool warning = true;
    bool critical = true;
};

// Written by the filter, which Qt calls with its registry locked, on whichever thread made a
// category or changed the rules; read by message handlers on any thread.
struct Rules
{
    std::mutex guard;
    QHash<QByteArray, Shown> shown; // by category
};

// Never destroyed: Qt writes messages while static data is destroyed (its loader, for one, as it
// unloads the plugins at exit), and their handling reads the rules.
union Immortal
{
    Immortal()
        : rules()
    {}
    ~Immortal() {}
    Rules rules;
};

Rules &usersRules()
{
    static Immortal immortal;
    return immortal.rules;
}

// Qt's filter, which reads the user's rules. Qt calls this one on every category before
// installFilter() returns Qt's: until then, nothing is changed. The application object then reads
// the rules, and this filter is called again on every category.
std::atomic<QLoggingCategory::CategoryFilter> qtFilter = nullptr;

// Which of its judged messages the toolkit keeps enabled, decided once, before Qt's first
// message: Qt reads its variables at its first warning or critical message, and a message the
// filter enabled counts there like any other. Written before the filter is installed, whose
// installation locks Qt's registry, which every later call of the filter locks too.
struct Kept
{
    bool warnings = true;
    bool criticals = true;
};
Kept kept;

// Set, as Qt reads it, unless empty or a number that is 0. A value Qt would read as "never" is
// taken as fatal all the same: the toolkit's judgement is what it gives up, never the user's.
bool madeFatalByQt(const char *variable)
{
    const QByteArray value = qgetenv(variable);
    if (value.isEmpty())
        return false;
    bool number = false;
    return value.toInt(&number, 0) != 0 || !number;
}

bool judgedWarnings(const char *category)
{
    return !category || std::strcmp(category, "default") == 0
           || std::strncmp(category, "qt.qpa.", 7) == 0;
}

bool judgedDebug(const char *category)
{
    return category && std::strcmp(category, "qt.core.library") == 0;
}

void keepJudgedMessages(QLoggingCategory *category)
{
    const QLoggingCategory::CategoryFilter usersFilter = qtFilter;
    if (!usersFilter)
        return;
    usersFilter(category);
    const char *name = category->categoryName();
    const bool warnings = judgedWarnings(name);
    const bool debug = judgedDebug(name);
    if (!warnings && !debug)
        return;
    {
        Rules &rules = usersRules();
        const std::lock_guard lock(rules.guard);
        rules.shown.insert(QByteArray(name),
                           {category->isDebugEnabled(),
                            category->isWarningEnabled(),
                            category->isCriticalEnabled()});
    }
    if (debug)
        category->setEnabled(QtDebugMsg, true);
    if (warnings && kept.warnings)
        category->setEnabled(QtWarningMsg, true);
    if (warnings && kept.criticals)
        category->setEnabled(QtCriticalMsg, true);
}

} // namespace

void install()
{
    if (qtFilter)
        return;
    // Qt 6.4 and 6.8 count critical messages towards QT_FATAL_CRITICALS alone. Where warnings
    // are fatal, critical messages are left to the user's rules all the same, should a release
    // count them with the warnings.
    const bool fatalWarnings = madeFatalByQt("QT_FATAL_WARNINGS");
    kept = {!fatalWarnings, !fatalWarnings && !madeFatalByQt("QT_FATAL_CRITICALS")};
    qtFilter = QLoggingCategory::installFilter(keepJudgedMessages);
}

bool userShows(QtMsgType type, const char *category)
{
    const bool judged = type == QtDebugMsg                              ? judgedDebug(category)
                        : type == QtWarningMsg || type == QtCriticalMsg ? judgedWarnings(category)
                                                                        : false;
    if (!judged || !qtFilter)
        return true;
    Rules &usersRules = LoggingFilter::usersRules();
    const std::lock_guard lock(usersRules.guard);
    const auto rules = usersRules.shown.constFind(QByteArray(category ? category : "default"));
    if (rules == usersRules.shown.constEnd())
        return true;
    switch (type) {
    case QtDebugMsg:
        return rules->debug;
    case QtWarningMsg:
        return rules->warning;
    default:
        return rules->critical;
    }
}

} // namespace LoggingFilter
