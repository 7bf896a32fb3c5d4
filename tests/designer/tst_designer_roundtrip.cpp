// SPDX-License-Identifier: MIT
// Qt Designer with the toolkit's plugin, used on the window description as a developer uses it:
// it opens Brisquel_Unit.ui, saves it under a new name with its own Save As, and the window the
// form loader builds from what it wrote is the window it builds from the committed description.
#include "Brisquel_Unit.h"
#include "ControlClasses.h"
#include "TEventBinding.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QMetaProperty>
#include <QProcess>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString designer = QStringLiteral(DESIGNER_PATH);
const QString xdotoolProgram = QStringLiteral(XDOTOOL_PATH);
const QString rcc = QStringLiteral(RCC_PATH);
const QString pluginPath = QStringLiteral(PLUGIN_PATH);
const QString committedDescription = QStringLiteral(DESCRIPTION_PATH);

constexpr auto designerTimeout = 120s; // generous: the machine may be busy with other tests

// Designer's main window: "Qt Designer", "Qt Widgets Designer" from Qt 6.7 on.
const QString designerWindow = QStringLiteral("^Qt (Widgets )?Designer$");

// Runs xdotool with \a arguments and returns what it wrote, or a null string when it failed.
QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(xdotoolProgram, arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The visible top-level window whose name matches \a pattern, or an empty string.
QString visibleWindow(const QString &pattern)
{
    return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, pattern}).section(u'\n', 0, 0);
}

QString visibleWindowNames()
{
    return xdotool(
        {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"."_s, u"getwindowname"_s, u"%@"_s});
}

// Text of a value for the table below; a control is named.
QString shown(const QVariant &value)
{
    if (value.metaType().flags() & QMetaType::PointerToQObject) {
        const QObject *object = value.value<QObject *>();
        return object ? object->objectName() : u"null"_s;
    }
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

// Everything a window built from a description is: the window and each control, with its class,
// its parent and the value of every property; the events and the handlers bound to them; the
// order the Tab key goes through the controls.
QStringList windowTable(TForm1 &window)
{
    QList<QObject *> objects{&window};
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (!child->objectName().isEmpty() && child->metaObject()->className()[0] == 'T')
            objects.append(child);
    }
    QStringList rows;
    for (QObject *object : std::as_const(objects)) {
        const QMetaObject *metaObject = object->metaObject();
        const QString name = object->objectName();
        rows.append(
            u"%1: %2 in %3"_s.arg(name,
                                  metaObject->className(),
                                  object->parent() ? object->parent()->objectName() : u""_s));
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const QMetaProperty property = metaObject->property(i);
            rows.append(u"%1.%2 = %3"_s.arg(name, property.name(), shown(property.read(object))));
        }
        for (const QByteArray &dynamic : object->dynamicPropertyNames())
            rows.append(u"%1.%2 = %3"_s.arg(name, dynamic, shown(object->property(dynamic))));
        // The control a label names, which is no property of the label.
        if (const auto *label = qobject_cast<QLabel *>(object))
            rows.append(u"%1: buddy %2"_s.arg(
                name, label->buddy() ? label->buddy()->objectName() : u"none"_s));
        const auto bindings = object->findChildren<TEventBinding *>(Qt::FindDirectChildrenOnly);
        rows.append(u"%1: %2 event bindings"_s.arg(name).arg(bindings.size()));
    }
    QStringList tabOrder;
    for (QWidget *widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        if (objects.contains(widget) && (widget->focusPolicy() & Qt::TabFocus))
            tabOrder.append(widget->objectName());
    }
    rows.append(u"tab order: "_s + tabOrder.join(u", "_s));
    return rows;
}

} // namespace

class tst_DesignerRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void designerUsedTheToolkitsControls();
    void savedDescriptionBuildsTheSameWindow();
    void savedDescriptionIsTheCommittedOne();

private:
    QStringList buildWindow(const QString &description, QPoint *position = nullptr);
    QString designerOutput();
    QString diagnostics();

    QByteArray m_designerOutput;
    QTemporaryDir m_directory;
    QProcess m_designer;
    QString m_saved;
};

// Opens the committed description in Qt Designer and saves it under a new name through
// File > Save As, typed as a user types it, then quits Designer.
void tst_DesignerRoundTrip::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
    QVERIFY(m_directory.isValid());
    for (const QString &program : {designer, xdotoolProgram, rcc})
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));

    const QString opened = m_directory.filePath(u"Brisquel_Unit.ui"_s);
    m_saved = m_directory.filePath(u"Saved_Unit.ui"_s);
    QVERIFY(QFile::copy(committedDescription, opened));

    // A Designer of its own: settings in a fresh home, the toolkit's plugin, on the X server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_directory.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, m_directory.filePath(u"config"_s));
    environment.insert(u"QT_PLUGIN_PATH"_s, pluginPath);
    environment.insert(u"QT_DEBUG_PLUGINS"_s, u"1"_s); // says which plugins it loaded
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    environment.remove(u"LANGUAGE"_s);
    m_designer.setProcessEnvironment(environment);
    m_designer.setProcessChannelMode(QProcess::MergedChannels);
    m_designer.start(designer, {opened});
    QVERIFY2(m_designer.waitForStarted(), qPrintable(m_designer.errorString()));

    // File > Save As is offered once the form is open; until then the menu does nothing.
    const QDeadlineTimer deadline(designerTimeout);
    QString dialog;
    while (dialog.isEmpty() && !deadline.hasExpired() && m_designer.state() == QProcess::Running) {
        const QString main = visibleWindow(designerWindow);
        if (!main.isEmpty()) {
            xdotool({u"windowfocus"_s, u"--sync"_s, main});
            xdotool({u"key"_s, u"--clearmodifiers"_s, u"alt+f"_s});
            QTest::qWait(500);
            xdotool({u"key"_s, u"a"_s});
        }
        for (int i = 0; i < 10 && dialog.isEmpty(); ++i) {
            QTest::qWait(200);
            dialog = visibleWindow(u"^Save Form As"_s);
        }
        if (dialog.isEmpty())
            xdotool({u"key"_s, u"Escape"_s});
    }
    QVERIFY2(!dialog.isEmpty(),
             qPrintable(u"Designer's Save As dialog never showed. "_s + diagnostics()));

    xdotool({u"windowfocus"_s, u"--sync"_s, dialog});
    xdotool({u"key"_s, u"ctrl+a"_s});
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, m_saved});
    xdotool({u"key"_s, u"Return"_s});
    while (!deadline.hasExpired()
           && (!QFileInfo::exists(m_saved) || !visibleWindow(u"^Save Form As"_s).isEmpty()))
        QTest::qWait(200);
    QVERIFY2(QFileInfo::exists(m_saved), qPrintable(u"Designer saved nothing. "_s + diagnostics()));

    // Quitting waits for the file to be written; with nothing left unsaved Designer asks nothing.
    xdotool({u"windowfocus"_s, u"--sync"_s, visibleWindow(designerWindow)});
    xdotool({u"key"_s, u"--clearmodifiers"_s, u"ctrl+q"_s});
    QVERIFY2(m_designer.waitForFinished(int(std::chrono::milliseconds(designerTimeout).count())),
             qPrintable(u"Designer did not quit. "_s + diagnostics()));
}

void tst_DesignerRoundTrip::cleanupTestCase()
{
    if (m_designer.state() != QProcess::NotRunning) {
        m_designer.kill();
        m_designer.waitForFinished();
    }
}

QString tst_DesignerRoundTrip::designerOutput()
{
    m_designerOutput += m_designer.readAll();
    return QString::fromLocal8Bit(m_designerOutput);
}

QString tst_DesignerRoundTrip::diagnostics()
{
    return u"Windows shown: [%1]. Designer's output: %2"_s.arg(
        visibleWindowNames().replace(u'\n', u"; "_s), designerOutput());
}

// Without the toolkit's plugin Designer still opens and saves the description, and the loader
// still builds the same window from it: Designer then keeps a property it does not know on a
// control (ItemHeight, ParentColor, ...) as a dynamic one, which the loader applies just the same.
void tst_DesignerRoundTrip::designerUsedTheToolkitsControls()
{
    const QString output = designerOutput();
    const QRegularExpression loaded(u"libbrisquel_designer_plugin[^\\n]*loaded library"_s);
    QVERIFY2(loaded.match(output).hasMatch(),
             qPrintable(u"Designer did not load the toolkit's plugin. Its output: "_s + output));

    QFile saved(m_saved);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&saved);
    QStringList controls;
    QStringList dynamic;
    // The open widgets: their names and, for the toolkit's controls, their classes.
    QList<std::pair<QString, const QMetaObject *>> widgets;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == "widget"_L1)
            widgets.removeLast();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == "widget"_L1) {
            const auto className = xml.attributes().value("class"_L1);
            const QString name = xml.attributes().value("name"_L1).toString();
            const QMetaObject *control = nullptr;
            for (const QMetaObject *candidate : ControlClasses) {
                if (className == QLatin1StringView(candidate->className()))
                    control = candidate;
            }
            if (control)
                controls.append(name);
            widgets.append({name, control});
        } else if (xml.name() == "property"_L1 && !widgets.isEmpty() && widgets.last().second
                   && xml.attributes().value("stdset"_L1) == "0"_L1) {
            const QString name = xml.attributes().value("name"_L1).toString();
            if (widgets.last().second->indexOfProperty(qPrintable(name)) >= 0)
                dynamic.append(u"%1.%2"_s.arg(widgets.last().first, name));
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(controls.size(), 15);
    QVERIFY2(dynamic.isEmpty(),
             qPrintable(u"Designer saved declared properties as dynamic ones: "_s
                        + dynamic.join(u", "_s)));
}

// Builds TForm1 from \a description with the program's own loader, as it would be embedded.
QStringList tst_DesignerRoundTrip::buildWindow(const QString &description, QPoint *position)
{
    const QString qrc = m_directory.filePath(u"window.qrc"_s);
    const QString binary = m_directory.filePath(QFileInfo(description).baseName() + u".rcc"_s);
    QFile file(qrc);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {u"cannot write "_s + qrc};
    file.write(
        uR"(<RCC><qresource prefix="/forms"><file alias="TFORM1.ui">%1</file></qresource></RCC>)"_s
            .arg(description)
            .toUtf8());
    file.close();
    QProcess compiler;
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(rcc, {u"--binary"_s, u"-o"_s, binary, qrc});
    if (!compiler.waitForFinished() || compiler.exitCode() != 0)
        return {u"rcc failed: "_s + QString::fromLocal8Bit(compiler.readAll())};
    if (!QResource::registerResource(binary))
        return {u"cannot register "_s + binary};

    QStringList table;
    try {
        RequireDerivedFormResource = true;
        const std::unique_ptr<TForm1> window = TForm::construct(Form1);
        table = windowTable(*window);
        if (position)
            *position = window->pos();
        Form1 = nullptr;
    } catch (const std::exception &error) {
        table = {u"the window cannot be built: "_s + QString::fromLocal8Bit(error.what())};
    }
    QResource::unregisterResource(binary);
    return table;
}

void tst_DesignerRoundTrip::savedDescriptionBuildsTheSameWindow()
{
    QPoint position;
    const QStringList committed = buildWindow(committedDescription);
    const QStringList saved = buildWindow(m_saved, &position);
    QVERIFY2(committed.size() > 100, qPrintable(committed.join(u'\n')));
    QCOMPARE(position, QPoint(255, 80));
    for (qsizetype i = 0; i < qMin(committed.size(), saved.size()); ++i)
        QCOMPARE(saved.at(i), committed.at(i));
    QCOMPARE(saved.size(), committed.size());
    QVERIFY(saved.contains(u"ComboBox1.OnChange = QVariant(QString, \"ComboBox1Change\")"_s));
    QVERIFY(saved.contains(u"Form1.OnCreate = QVariant(QString, \"FormCreate\")"_s));
}

// The committed description is in the form Designer writes: a save from Designer shows only
// the edits made in it. Designer qualifies the values of enumerations and sets as its version
// does (6.4 by their class, TEdit::ecNormal; 6.8 by their class and enumeration,
// TEdit::TEditCharCase::ecNormal): they are compared by the names of the values, the loader
// having checked each qualifier as it built the window from the saved description above.
void tst_DesignerRoundTrip::savedDescriptionIsTheCommittedOne()
{
    const auto read = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(file.readAll()).remove(QRegularExpression(u"\\s+"_s));
        static const QRegularExpression value(u"<(enum|set)>([^<]*)</\\1>"_s);
        static const QRegularExpression qualifier(u"\\w+::"_s);
        QString unqualified;
        qsizetype end = 0;
        for (const QRegularExpressionMatch &match : value.globalMatch(text)) {
            unqualified += text.sliced(end, match.capturedStart(2) - end);
            unqualified += match.captured(2).remove(qualifier);
            end = match.capturedEnd(2);
        }
        return unqualified + text.sliced(end);
    };
    const QString committed = read(committedDescription);
    const QString saved = read(m_saved);
    QVERIFY(!committed.isEmpty());
    QVERIFY2(saved == committed,
             "Designer rewrites Brisquel_Unit.ui: save it from Designer and commit what it writes");
}

QTEST_MAIN(tst_DesignerRoundTrip)
#include "tst_designer_roundtrip.moc"
