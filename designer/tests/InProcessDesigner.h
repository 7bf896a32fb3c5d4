// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;

//! Qt Designer's own form editor in this process, with the plugins Designer finds where Designer
//! looks (this one through QT_PLUGIN_PATH).
class InProcessDesigner
{
public:
    InProcessDesigner();
    ~InProcessDesigner();

    QDesignerFormEditorInterface *core() const { return m_core.get(); }
    //! A form opened with \a contents, as File > Open opens it, and polished as it is when shown;
    //! null when Designer refuses it.
    std::unique_ptr<QDesignerFormWindowInterface> open(const QString &contents) const;

private:
    std::unique_ptr<QDesignerFormEditorInterface> m_core;
};

//! Runs \a Test with Designer's settings kept in a home of the test's own.
template<typename Test>
int runInAHomeOfItsOwn(int argc, char *argv[])
{
    const QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
