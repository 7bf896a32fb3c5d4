// SPDX-License-Identifier: MIT
// Every class in the list of controls has what Qt Designer and the description loader need of it:
// a control is its class's two files and its name in the list, and nothing else to remember.
#include "ControlClasses.h"

#include <QMetaClassInfo>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QString classInfo(const QMetaObject &control, const char *name)
{
    const int index = control.indexOfClassInfo(name);
    return index < 0 ? QString() : QString::fromUtf8(control.classInfo(index).value());
}

bool isSize(const QString &text)
{
    const QStringList parts = text.split(u',');
    bool width = false;
    bool height = false;
    return parts.size() == 2 && parts[0].toInt(&width) > 0 && parts[1].toInt(&height) > 0 && width
           && height;
}

// What \a control lacks, each in a sentence that names the class and what to add.
QStringList lacks(const QMetaObject &control)
{
    const QString name = QString::fromLatin1(control.className());
    QStringList missing;
    if (classInfo(control, "Description").isEmpty()) {
        missing.append(u"%1 has no Q_CLASSINFO(\"Description\", \"...\"): Qt Designer shows it "
                       "as the control's tool tip in its widget box."_s.arg(name));
    }
    if (!isSize(classInfo(control, "DefaultSize"))) {
        missing.append(u"%1 has no Q_CLASSINFO(\"DefaultSize\", \"<width>,<height>\"): Qt "
                       "Designer gives a new %1 that size."_s.arg(name));
    }
    if (control.indexOfConstructor("%1(QWidget*)"_L1.arg(name).toLatin1().constData()) < 0) {
        missing.append(u"%1 has no Q_INVOKABLE constructor %1(QWidget *parent): Qt Designer "
                       "and the description loader create it through it."_s.arg(name));
    }
    return missing;
}

} // namespace

// A control class with nothing of what Designer needs, to see that each lack is told.
class TBareControl : public QWidget
{
    Q_OBJECT

public:
    explicit TBareControl(QWidget *parent = nullptr)
        : QWidget(parent)
    {}
};

class tst_ControlClasses : public QObject
{
    Q_OBJECT

private slots:
    void hasWhatDesignerNeeds_data();
    void hasWhatDesignerNeeds();
    void eachLackIsTold();
};

void tst_ControlClasses::hasWhatDesignerNeeds_data()
{
    QTest::addColumn<const QMetaObject *>("control");
    for (const QMetaObject *control : ControlClasses)
        QTest::newRow(control->className()) << control;
}

void tst_ControlClasses::hasWhatDesignerNeeds()
{
    QFETCH(const QMetaObject *, control);
    const QStringList missing = lacks(*control);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u"\n"_s)));
}

void tst_ControlClasses::eachLackIsTold()
{
    const QString bare = u"TBareControl"_s;
    QCOMPARE(lacks(TBareControl::staticMetaObject),
             QStringList({bare
                              + u" has no Q_CLASSINFO(\"Description\", \"...\"): Qt Designer "
                                "shows it as the control's tool tip in its widget box."_s,
                          bare
                              + u" has no Q_CLASSINFO(\"DefaultSize\", \"<width>,<height>\"): "
                                "Qt Designer gives a new TBareControl that size."_s,
                          bare
                              + u" has no Q_INVOKABLE constructor TBareControl(QWidget "
                                "*parent): Qt Designer and the description loader create it "
                                "through it."_s}));
}

QTEST_MAIN(tst_ControlClasses)
#include "tst_controlclasses.moc"
