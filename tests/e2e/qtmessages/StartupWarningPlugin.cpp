// SPDX-License-Identifier: MIT
// A generic plugin of Qt's, which Qt loads while the widgets start (QT_QPA_GENERIC_PLUGINS): it
// writes one warning there, with the file, line and function it was written at, and ends the
// event loop once that runs. What follows its key ("startupwarning:qpa") names the warning's
// category: "default" for qWarning(), "qpa" for a category of the platform's, which the toolkit
// judges.
#include <QCoreApplication>
#include <QGenericPlugin>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(platformCategory, "qt.qpa.startupwarning")

} // namespace

class StartupWarningPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "StartupWarningPlugin.json")

public:
    QObject *create(const QString &key, const QString &argument) override
    {
        Q_UNUSED(key);
        if (argument == u"qpa"_s)
            qCWarning(platformCategory, "a warning of the plugin's while the widgets start");
        else
            qWarning("a warning of the plugin's while the widgets start");
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        // Qt warns of a plugin that makes nothing, and deletes what it makes when the widgets
        // are taken down: a parent would delete it a second time.
        return new QObject;
    }
};

#include "StartupWarningPlugin.moc"
