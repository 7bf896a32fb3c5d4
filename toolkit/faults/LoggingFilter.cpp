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
    bool warning = true;
    bool critical = true;
};

// Written by the filter, which Qt calls with its registry locked, on whichever thread made a
// category or changed the rules; read by message handlers on any thread.
std::mutex &rulesGuard()
{
    static std::mutex guard;
    return guard;
}

QHash<QByteArray, Shown> &usersRules()
{
    static QHash<QByteArray, Shown> rules;
    return rules;
}

// Qt's filter, which reads the user's rules. Qt calls this one on every category before
// installFilter() returns Qt's: until then, nothing is changed. The application object then reads
// the rules, and this filter is called again on every category.
std::atomic<QLoggingCategory::CategoryFilter> qtFilter = nullptr;

bool judged(const char *category)
{
    return !category || std::strcmp(category, "default") == 0
           || std::strncmp(category, "qt.qpa.", 7) == 0;
}

void keepJudgedMessages(QLoggingCategory *category)
{
    const QLoggingCategory::CategoryFilter usersFilter = qtFilter;
    if (!usersFilter)
        return;
    usersFilter(category);
    const char *name = category->categoryName();
    if (!judged(name))
        return;
    {
        const std::lock_guard lock(rulesGuard());
        usersRules().insert(QByteArray(name),
                            {category->isWarningEnabled(), category->isCriticalEnabled()});
    }
    category->setEnabled(QtWarningMsg, true);
    category->setEnabled(QtCriticalMsg, true);
}

} // namespace

void install()
{
    if (!qtFilter)
        qtFilter = QLoggingCategory::installFilter(keepJudgedMessages);
}

bool userShows(QtMsgType type, const char *category)
{
    if ((type != QtWarningMsg && type != QtCriticalMsg) || !judged(category) || !qtFilter)
        return true;
    const std::lock_guard lock(rulesGuard());
    const auto rules = usersRules().constFind(QByteArray(category ? category : "default"));
    if (rules == usersRules().constEnd())
        return true;
    return type == QtWarningMsg ? rules->warning : rules->critical;
}

} // namespace LoggingFilter
