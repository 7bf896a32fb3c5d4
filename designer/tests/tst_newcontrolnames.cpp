// SPDX-License-Identifier: MIT
// The names Qt Designer gives the toolkit's controls a developer adds: Designer's own form
// editor, in this process, with the plugin it finds as Designer does, editing the window's
// description. A control comes from the widget box as the plugin describes it, through Designer's
// paste, which makes it as a drop does.
#include "InProcessDesigner.h"
#include "NewControlNames.h"

#include <QAction>
#include <QClipboard>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QPluginLoader>
#include <QUndoStack>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

using namespace Qt::StringLiterals;

namespace {

// What the widget box holds for the toolkit's \a className.
QString widgetBoxEntry(const QString &className)
{
    QPluginLoader plugin(QStringLiteral(PLUGIN_FILE));
    auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(plugin.instance());
    if (!collection)
        return {};
    for (QDesignerCustomWidgetInterface *control : collection->customWidgets()) {
        if (control->name() == className)
            return control->domXml();
    }
    return {};
}

QStringList namesIn(QWidget *window)
{
    QStringList names{window->objectName()};
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(u"qt_"_s))
            names.append(control->objectName());
    }
    names.sort();
    return names;
}

} // namespace

class tst_NewControlNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void designNames_data();
    void designNames();
    void openingRenamesNothing();
    void droppedControlTakesTheFirstFreeNumber_data();
    void droppedControlTakesTheFirstFreeNumber();
    void pastedControlKeepsItsCaption();
    void undoneAndRedoneKeepsItsName();

private:
    QWidget *paste(const QString &xml);

    std::unique_ptr<InProcessDesigner> m_designer;
    QDesignerFormEditorInterface *m_core = nullptr;
    std::unique_ptr<QDesignerFormWindowInterface> m_form;
};

void tst_NewControlNames::initTestCase()
{
    m_designer = std::make_unique<InProcessDesigner>();
    m_core = m_designer->core();
    QVERIFY2(!widgetBoxEntry(u"TButton"_s).isEmpty(), PLUGIN_FILE);
}

void tst_NewControlNames::init()
{
    QFile description(QStringLiteral(DESCRIPTION_FILE));
    QVERIFY2(description.open(QIODevice::ReadOnly), qPrintable(description.errorString()));
    m_form = m_designer->open(QString::fromUtf8(description.readAll()));
    QVERIFY(m_form);
    m_form->clearSelection(false);
    m_form->selectWidget(m_form->mainContainer()); // pasted on the window, as dropped there
}

void tst_NewControlNames::cleanup()
{
    m_form.reset();
}

void tst_NewControlNames::designNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("designName");
    QTest::newRow("numbered") << u"Button12"_s << true;
    QTest::newRow("with Designer's suffix") << u"Button1_2"_s << true;
    QTest::newRow("no number") << u"Button"_s << false;
    QTest::newRow("another kind") << u"Label1"_s << false;
    QTest::newRow("a word after") << u"Button1Ok"_s << false;
    QTest::newRow("an empty suffix") << u"Button1_"_s << false;
    QTest::newRow("a developer's") << u"OkButton"_s << false;
}

void tst_NewControlNames::designNames()
{
    QFETCH(QString, name);
    QFETCH(bool, designName);
    QCOMPARE(NewControlNames::isDesignName(u"Button"_s, name), designName);
    QCOMPARE(NewControlNames::firstFreeName(u"Button"_s, {u"Button1"_s, u"Button3"_s, name}),
             name == "Button2"_L1 ? u"Button4"_s : u"Button2"_s);
}

// A form is opened with the names it stores, such as Designer made them before this plugin did,
// gaps in their numbers too.
void tst_NewControlNames::openingRenamesNothing()
{
    const QString stored = uR"(<ui version="4.0"><class>Form1</class>
<widget class="QWidget" name="Form1">
 <widget class="TButton" name="Button2"/>
 <widget class="TLabel" name="Label1_2"><property name="text"><string>Label1</string></property></widget>
</widget></ui>)"_s;
    QVERIFY(m_form->setContents(stored));
    QCOMPARE(namesIn(m_form->mainContainer()),
             QStringList({u"Button2"_s, u"Form1"_s, u"Label1_2"_s}));
    QCOMPARE(m_form->mainContainer()->findChild<QWidget *>(u"Label1_2"_s)->property("text"),
             u"Label1"_s);
}

// Pastes the controls of \a xml, a widget box's entry or a control copied, as Designer keeps what
// it copies: in a widget of its own.
QWidget *tst_NewControlNames::paste(const QString &xml)
{
    const QStringList before = namesIn(m_form->mainContainer());
    const qsizetype start = xml.indexOf(u"<widget"_s);
    const qsizetype end = xml.lastIndexOf(u"</ui>"_s);
    if (start < 0 || end < start)
        return nullptr;
    QGuiApplication::clipboard()->setText(xml.left(start) + u"<widget class=\"QWidget\">"_s
                                          + xml.mid(start, end - start) + u"</widget></ui>"_s);
    // Designer offers Paste once it has seen the clipboard change.
    QAction *pasteAction
        = m_core->formWindowManager()->action(QDesignerFormWindowManagerInterface::PasteAction);
    if (!QTest::qWaitFor([pasteAction] { return pasteAction->isEnabled(); }))
        return nullptr;
    pasteAction->trigger();
    for (QWidget *control : m_form->mainContainer()->findChildren<QWidget *>()) {
        if (!before.contains(control->objectName()) && m_form->isManaged(control))
            return control;
    }
    return nullptr;
}

void tst_NewControlNames::droppedControlTakesTheFirstFreeNumber_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // null: the control has none of its name
    QTest::newRow("TButton") << u"TButton"_s << u"Button3"_s << u"Button3"_s;
    QTest::newRow("TLabel") << u"TLabel"_s << u"Label7"_s << u"Label7"_s;
    QTest::newRow("TEdit") << u"TEdit"_s << u"Edit2"_s << u"Edit2"_s;
    QTest::newRow("TListBox") << u"TListBox"_s << u"ListBox4"_s << QString();
    QTest::newRow("TDateEdit") << u"TDateEdit"_s << u"DateEdit2"_s << QString();
    QTest::newRow("TPanel") << u"TPanel"_s << u"Panel2"_s << QString();
}

// Named as the design names its controls, captioned with that name, and saved so.
void tst_NewControlNames::droppedControlTakesTheFirstFreeNumber()
{
    QFETCH(QString, className);
    QFETCH(QString, name);
    QFETCH(QString, caption);

    QWidget *control = paste(widgetBoxEntry(className));
    QVERIFY(control);
    QCOMPARE(control->objectName(), name);
    const QString saved = m_form->contents();
    QVERIFY2(saved.contains(u"<widget class=\"%1\" name=\"%2\">"_s.arg(className, name)),
             qPrintable(saved));
    if (!caption.isNull()) {
        QCOMPARE(control->property("text").toString(), caption);
        const qsizetype at = saved.indexOf(u"name=\"%1\""_s.arg(name));
        const QString savedControl = saved.mid(at, saved.indexOf(u"</widget>"_s, at) - at);
        QVERIFY2(savedControl.contains(u"<string>%1</string>"_s.arg(caption)),
                 qPrintable(savedControl));
    }

    // The next one takes the next number.
    QWidget *next = paste(widgetBoxEntry(className));
    QVERIFY(next);
    const QString kind = className.mid(1);
    QCOMPARE(next->objectName(), kind + QString::number(name.mid(kind.size()).toInt() + 1));
}

// A copy of a control is numbered as a new one, and keeps the caption it was copied with.
void tst_NewControlNames::pastedControlKeepsItsCaption()
{
    QWidget *control = paste(uR"(<ui language="c++"><widget class="TButton" name="Button1">
<property name="geometry"><rect><x>40</x><y>184</y><width>155</width><height>25</height></rect></property>
<property name="text"><string>Ajouter Paiement</string></property></widget></ui>)"_s);
    QVERIFY(control);
    QCOMPARE(control->objectName(), u"Button3"_s);
    QCOMPARE(control->property("text").toString(), u"Ajouter Paiement"_s);
}

// Undo takes the control out, Redo puts it back as it was, with the caption it was given since.
void tst_NewControlNames::undoneAndRedoneKeepsItsName()
{
    QWidget *control = paste(widgetBoxEntry(u"TLabel"_s));
    QVERIFY(control);
    QCOMPARE(control->objectName(), u"Label7"_s);
    control->setProperty("text", u"Montant"_s);
    m_form->commandHistory()->undo();
    QVERIFY(!m_form->isManaged(control));
    m_form->commandHistory()->redo();
    QVERIFY(m_form->isManaged(control));
    QCOMPARE(control->objectName(), u"Label7"_s);
    QCOMPARE(control->property("text").toString(), u"Montant"_s);
}

int main(int argc, char *argv[])
{
    return runInAHomeOfItsOwn<tst_NewControlNames>(argc, argv);
}

#include "tst_newcontrolnames.moc"
