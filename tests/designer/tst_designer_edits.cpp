// SPDX-License-Identifier: MIT
// The edits a developer makes to the window in Qt Designer, each made alone on Brisquel_Unit.ui
// by Designer itself and saved by it: what it saved is built by the toolkit's builder, as the
// program builds its description, and the window must be the one Designer draws (its own
// QUiLoader with the toolkit's plugin), property by property and pixel by pixel; or the build
// must refuse it with the message the table expects.
#include "Brisquel_Unit.h"
#include "DescriptionFault.h"
#include "DesignerEdits.h"
#include "Exception.h"
#include "TEventBinding.h"
#include "TFormLoader.h"
#include "TLabel.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QUiLoader>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString designer = QStringLiteral(DESIGNER_PATH);
const QString rcc = QStringLiteral(RCC_PATH);
const QString toolkitPlugins = QStringLiteral(PLUGIN_PATH);
const QString driverPlugins = QStringLiteral(DRIVER_PLUGIN_PATH);
const QString committedDescription = QStringLiteral(DESCRIPTION_PATH);

constexpr auto designerTimeout = 180s; // generous: the machine may be busy with other tests

const DesignerEdit *editNamed(const QString &name)
{
    for (const DesignerEdit &edit : designerEdits()) {
        if (edit.name == name)
            return &edit;
    }
    return nullptr;
}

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

QImage imageOf(const QIcon &icon, int size, QIcon::Mode mode, QIcon::State state)
{
    return icon.pixmap(QSize(size, size), 1.0, mode, state).toImage();
}

// Whether two values of a property are the same; for the types with no equality of their own,
// by what they show.
bool same(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().flags() & QMetaType::PointerToQObject)
        return shown(a) == shown(b);
    switch (a.metaType().id()) {
    case QMetaType::QIcon: {
        const auto one = a.value<QIcon>();
        const auto other = b.value<QIcon>();
        for (const QIcon::Mode mode :
             {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                for (const int size : {16, 32})
                    if (imageOf(one, size, mode, state) != imageOf(other, size, mode, state))
                        return false;
            }
        }
        return true;
    }
    case QMetaType::QPixmap:
        return a.value<QPixmap>().toImage() == b.value<QPixmap>().toImage();
    case QMetaType::QCursor:
        return a.value<QCursor>().shape() == b.value<QCursor>().shape();
    default:
        return a == b;
    }
}

// The toolkit's controls of a window, by name.
QHash<QString, QWidget *> controlsOf(QWidget &window)
{
    QHash<QString, QWidget *> controls;
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (!child->objectName().isEmpty() && child->metaObject()->className()[0] == 'T')
            controls.insert(child->objectName(), child);
    }
    return controls;
}

// The order the Tab key goes through the toolkit's controls.
QStringList tabOrder(QWidget &window)
{
    QStringList order;
    for (QWidget *widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        if (widget->metaObject()->className()[0] == 'T' && (widget->focusPolicy() & Qt::TabFocus))
            order.append(widget->objectName());
    }
    return order;
}

// The events Designer keeps on a control, as dynamic properties On<Event>, against the handlers
// the program bound to it.
QString events(const QObject &built, const QObject &designers)
{
    qsizetype kept = 0;
    for (const QByteArray &name : designers.dynamicPropertyNames())
        kept += name.startsWith("On") ? 1 : 0;
    const qsizetype bound = built.findChildren<TEventBinding *>(Qt::FindDirectChildrenOnly).size();
    return kept == bound ? QString()
                         : u"%1: %2 events in Designer's, %3 bound"_s.arg(built.objectName())
                               .arg(kept)
                               .arg(bound);
}

// What Designer's window tells of a property where the program adds to it: a control a label
// names (its buddy) is named after the label's text without the mnemonic's ampersand, as Qt's own
// accessibility names it.
QVariant
designersValue(const QWidget &window, const QObject &control, const QMetaProperty &property)
{
    QVariant value = property.read(&control);
    if (qstrcmp(property.name(), "accessibleName") != 0 || !value.toString().isEmpty())
        return value;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->buddy() == &control) {
            QString text = label->text();
            static const QRegularExpression mnemonic(u"&(.)"_s);
            return text.replace(mnemonic, u"\\1"_s);
        }
    }
    return value;
}

// Where two controls of the same class differ, a line a property; the \a ignored ones aside.
QStringList differences(const QString &name,
                        const QMetaObject &metaObject,
                        const QObject &built,
                        const QWidget &designersWindow,
                        const QObject &designers,
                        const QStringList &ignored)
{
    QStringList lines;
    for (int i = 0; i < metaObject.propertyCount(); ++i) {
        const QMetaProperty property = metaObject.property(i);
        if (!property.isReadable() || ignored.contains(QLatin1StringView(property.name())))
            continue;
        const QVariant ours = property.read(&built);
        const QVariant theirs = designersValue(designersWindow, designers, property);
        if (!same(ours, theirs))
            lines.append(u"%1.%2: built %3, Designer's %4"_s.arg(
                name, QLatin1StringView(property.name()), shown(ours), shown(theirs)));
    }
    return lines;
}

// The toolkit's window and controls built as QUiLoader builds them in Designer's preview.
class DesignerLoader : public QUiLoader
{
public:
    explicit DesignerLoader(const QString &plugins)
    {
        clearPluginPaths();
        addPluginPath(plugins);
        setTranslationEnabled(false);
    }
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_DesignerEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void edit_data();
    void edit();

private:
    QString run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_directory;
    QProcess m_designer;
    QHash<QString, QStringList> m_report; // row -> its outcome and notes, as the driver wrote
    QString m_icons;
};

QString tst_DesignerEdits::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return u"%1 failed: %2"_s.arg(program, QString::fromLocal8Bit(process.readAll()));
    return {};
}

// The description of every row, saved by one Designer: it opens them all, and its edit driver
// edits and saves each and ends Designer when they are saved.
void tst_DesignerEdits::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
    QVERIFY(m_directory.isValid());
    for (const QString &program : {designer, rcc})
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));

    // The resource file the icon edits take a picture from, beside the descriptions, and
    // compiled as the program's build compiles the ones its description names.
    QVERIFY(QDir(m_directory.path()).mkpath(u"data"_s));
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.fillRect(7, 2, 2, 12, QColor(0, 0x80, 0));
        painter.fillRect(2, 7, 12, 2, QColor(0, 0x80, 0));
    }
    QVERIFY(picture.save(m_directory.filePath(u"data/add.png"_s)));
    QFile qrc(m_directory.filePath(u"data/edit-icons.qrc"_s));
    QVERIFY(qrc.open(QIODevice::WriteOnly));
    qrc.write(R"(<RCC><qresource prefix="/edit"><file>add.png</file></qresource></RCC>)");
    qrc.close();
    m_icons = m_directory.filePath(u"edit-icons.rcc"_s);
    const QString compiled = run(rcc, {u"--binary"_s, u"-o"_s, m_icons, qrc.fileName()});
    QVERIFY2(compiled.isEmpty(), qPrintable(compiled));
    QVERIFY(QResource::registerResource(m_icons));

    QStringList files;
    QStringList rows;
    for (const DesignerEdit &edit : designerEdits()) {
        const QString file = m_directory.filePath(edit.name + u".ui"_s);
        QVERIFY(QFile::copy(committedDescription, file));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        files.append(file);
        rows.append(edit.name);
    }

    const QString report = m_directory.filePath(u"edits.txt"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_directory.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, m_directory.filePath(u"config"_s));
    environment.insert(u"QT_PLUGIN_PATH"_s, toolkitPlugins + u':' + driverPlugins);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    environment.remove(u"LANGUAGE"_s);
    environment.insert(u"BRISQUEL_DESIGNER_EDITS"_s, report);
    environment.insert(u"BRISQUEL_DESIGNER_EDIT_ROWS"_s, rows.join(u','));
    m_designer.setProcessEnvironment(environment);
    m_designer.setProcessChannelMode(QProcess::MergedChannels);
    m_designer.setWorkingDirectory(m_directory.path());
    m_designer.start(designer, files);
    QVERIFY2(m_designer.waitForStarted(), qPrintable(m_designer.errorString()));
    const bool finished
        = m_designer.waitForFinished(int(std::chrono::milliseconds(designerTimeout).count()));
    const QString output = QString::fromLocal8Bit(m_designer.readAll());
    QVERIFY2(finished, qPrintable(u"Designer did not finish the edits. Its output: "_s + output));
    QVERIFY2(
        m_designer.exitStatus() == QProcess::NormalExit && m_designer.exitCode() == 0,
        qPrintable(u"Designer ended with %1. Its output: "_s.arg(m_designer.exitCode()) + output));

    for (const QString &line :
         QString::fromUtf8(readFile(report)).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split(u'\t');
        const QString row = fields.takeFirst();
        m_report.insert(row, fields);
    }
    for (const QString &row : std::as_const(rows))
        QVERIFY2(
            m_report.contains(row),
            qPrintable(u"Designer's edit driver did not edit %1. Designer's output: "_s.arg(row)
                       + output));
}

void tst_DesignerEdits::cleanupTestCase()
{
    if (m_designer.state() != QProcess::NotRunning) {
        m_designer.kill();
        m_designer.waitForFinished();
    }
    if (!m_icons.isEmpty())
        QResource::unregisterResource(m_icons);
}

void tst_DesignerEdits::edit_data()
{
    QTest::addColumn<QString>("name");
    for (const DesignerEdit &edit : designerEdits())
        QTest::newRow(qPrintable(edit.name)) << edit.name;
}

void tst_DesignerEdits::edit()
{
    QFETCH(QString, name);
    const DesignerEdit &edit = *editNamed(name);
    // QUiLoader tells what it cannot read only as a warning: Designer's window would be
    // another.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const QStringList outcome = m_report.value(name);
    QVERIFY2(
        outcome.value(0) == "saved"_L1,
        qPrintable(u"Designer did not make the edit (%1): %2"_s.arg(edit.what, outcome.value(1))));
    if (!outcome.value(1).isEmpty())
        qInfo("%s: %s", qPrintable(name), qPrintable(outcome.value(1)));
    const QString saved = m_directory.filePath(name + u".ui"_s);
    const QByteArray description = readFile(saved);
    QVERIFY(!description.isEmpty());

    // The program's window, as its builder builds it (without the create handler's sample
    // lines, which Designer never shows).
    TForm1 built;
    Form1 = &built;
    QString refusal;
    try {
        TFormLoader::build(built, description, u"Brisquel_Unit.ui"_s);
    } catch (const Exception &error) {
        refusal = error.message();
    }
    Form1 = nullptr;

    if (!edit.refusal.isEmpty()) {
        QVERIFY2(!refusal.isEmpty(),
                 qPrintable(edit.what + u": built, where it must be refused"_s));
        for (const QString &part : edit.refusal)
            QVERIFY2(refusal.contains(part),
                     qPrintable(u"The refusal does not say \"%1\": %2"_s.arg(part, refusal)));
        if (edit.wayOut.isEmpty())
            return;
        // What the build says to the developer: the check's diagnostics, as a compiler's.
        TForm1 checked;
        Form1 = &checked;
        QStringList diagnostics;
        for (const DescriptionFault &fault :
             TFormLoader::check(checked, description, u"Brisquel_Unit.h"_s))
            diagnostics += fault.diagnostic(u"Brisquel_Unit.ui"_s);
        Form1 = nullptr;
        QCOMPARE(diagnostics.size(), 1);
        const QString &diagnostic = diagnostics.constFirst();
        QVERIFY2(QRegularExpression(u"^Brisquel_Unit\\.ui:\\d+:\\d+: error: "_s)
                     .match(diagnostic)
                     .hasMatch(),
                 qPrintable(diagnostic));
        for (const QString &part : edit.refusal + edit.wayOut)
            QVERIFY2(
                diagnostic.contains(part),
                qPrintable(u"The build's message does not say \"%1\": %2"_s.arg(part, diagnostic)));
        return;
    }
    QVERIFY2(
        refusal.isEmpty(),
        qPrintable(u"%1: the build refuses what Designer saved: %2"_s.arg(edit.what, refusal)));

    // Designer's own rendering of what it saved.
    DesignerLoader loader(toolkitPlugins + u"/designer"_s);
    loader.setWorkingDirectory(QDir(m_directory.path()));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<QWidget> reference(loader.load(&file));
    QVERIFY2(reference, qPrintable(loader.errorString()));

    // Property by property: the window (Designer keeps no position for it: the program places it
    // by its Left and Top), then each control.
    QStringList windowIgnored{
        u"pos"_s, u"x"_s, u"y"_s, u"geometry"_s, u"frameGeometry"_s, u"normalGeometry"_s};
    QStringList different = differences(
        u"Form1"_s, QWidget::staticMetaObject, built, *reference, *reference, windowIgnored);
    if (const QString bound = events(built, *reference); !bound.isEmpty())
        different.append(bound);
    const QHash<QString, QWidget *> ours = controlsOf(built);
    const QHash<QString, QWidget *> designers = controlsOf(*reference);
    QStringList names = designers.keys();
    names.sort();
    for (const QString &control : std::as_const(names)) {
        const QWidget *mine = ours.value(control);
        const QWidget *theirs = designers.value(control);
        if (!mine) {
            different.append(control + u": Designer's, not built"_s);
            continue;
        }
        if (qstrcmp(mine->metaObject()->className(), theirs->metaObject()->className()) != 0) {
            different.append(u"%1: built a %2, Designer's a %3"_s.arg(
                control, mine->metaObject()->className(), theirs->metaObject()->className()));
            continue;
        }
        different += differences(control, *mine->metaObject(), *mine, *reference, *theirs, {});
        if (const QString bound = events(*mine, *theirs); !bound.isEmpty())
            different.append(bound);
    }
    for (auto control = ours.cbegin(); control != ours.cend(); ++control) {
        if (!designers.contains(control.key()))
            different.append(control.key() + u": built, not Designer's"_s);
    }
    if (const QStringList mine = tabOrder(built), theirs = tabOrder(*reference); mine != theirs)
        different.append(
            u"tab order: built %1, Designer's %2"_s.arg(mine.join(u", "_s), theirs.join(u", "_s)));
    QVERIFY2(different.isEmpty(),
             qPrintable(u"%1: the window differs from Designer's:\n"_s.arg(edit.what)
                        + different.join(u'\n')));

    // Pixel by pixel.
    const QImage mine = built.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage theirs = reference->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(mine.size(), theirs.size());
    QRect where;
    qsizetype count = 0;
    for (int y = 0; y < mine.height(); ++y) {
        for (int x = 0; x < mine.width(); ++x) {
            if (mine.pixel(x, y) != theirs.pixel(x, y)) {
                where |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    if (count) {
        // Kept beside the test for whoever looks at the failure.
        const QDir failures(QCoreApplication::applicationDirPath()
                            + u"/tst_designer_edits-failures"_s);
        failures.mkpath(u"."_s);
        mine.save(failures.filePath(name + u"-built.png"_s));
        theirs.save(failures.filePath(name + u"-designer.png"_s));
        QFAIL(qPrintable(u"%1: %2 pixels differ from Designer's, within (%3, %4) %5x%6; both "
                         u"pictures are in %7"_s.arg(edit.what)
                             .arg(count)
                             .arg(where.x())
                             .arg(where.y())
                             .arg(where.width())
                             .arg(where.height())
                             .arg(failures.path())));
    }
}

QTEST_MAIN(tst_DesignerEdits)
#include "tst_designer_edits.moc"
