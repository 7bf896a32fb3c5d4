// SPDX-License-Identifier: MIT
// The window as the program draws it and as Qt Designer draws its description: QUiLoader making
// the controls through the toolkit's Designer plugin, as Designer's own form editor and preview
// do, is the reference. The untouched description must come out the same, pixel for pixel.
#include "Brisquel_Unit.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QUiLoader>

using namespace Qt::StringLiterals;

namespace {

// The window's description as Designer reads it, through the plugin \a pluginFolder holds; with
// none, each control is made as the Qt class it extends, placed as the description stores it.
std::unique_ptr<QWidget> loadedByDesignersLoader(const QString &pluginFolder, QString &error)
{
    QUiLoader loader;
    loader.clearPluginPaths();
    if (!pluginFolder.isEmpty())
        loader.addPluginPath(pluginFolder);
    QFile description(u":/source/TFORM1.ui"_s);
    if (!description.open(QIODevice::ReadOnly)) {
        error = description.errorString();
        return {};
    }
    std::unique_ptr<QWidget> window(loader.load(&description));
    error = loader.errorString();
    return window;
}

QImage shown(QWidget &window)
{
    window.move(0, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels where \a a and \a b differ, white on black, and their bounds.
QImage differences(const QImage &a, const QImage &b, QRect &bounds)
{
    QImage marked(a.size(), QImage::Format_RGB32);
    marked.fill(Qt::black);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                marked.setPixel(x, y, qRgb(255, 255, 255));
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return marked;
}

} // namespace

class tst_DesignerRendering : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void labelsAreWhereDesignerHasThem();
    void windowIsDrawnAsDesignerDrawsIt();

private:
    void loadBoth();

    std::unique_ptr<TForm1> m_program;
    std::unique_ptr<QWidget> m_designer;
};

void tst_DesignerRendering::cleanup()
{
    m_designer.reset();
    m_program.reset();
    Form1 = nullptr;
}

void tst_DesignerRendering::loadBoth()
{
    RequireDerivedFormResource = true;
    m_program = TForm::construct(Form1);
    QString error;
    m_designer = loadedByDesignersLoader(QStringLiteral(DESIGNER_PLUGIN_FOLDER), error);
    QVERIFY2(m_designer, qPrintable(error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The lines the window's create handler adds, which no description holds.
    for (const QListWidget *list : m_program->findChildren<QListWidget *>()) {
        auto *reference = m_designer->findChild<QListWidget *>(list->objectName());
        QVERIFY(reference);
        for (int row = 0; row < list->count(); ++row)
            reference->addItem(list->item(row)->text());
    }
}

// Designer sizes each label to its caption as the program does, and saves that size: the
// description holds the geometry that is drawn, and opening it in Designer changes none.
void tst_DesignerRendering::labelsAreWhereDesignerHasThem()
{
    loadBoth();
    QString error;
    const std::unique_ptr<QWidget> stored = loadedByDesignersLoader({}, error);
    QVERIFY2(stored, qPrintable(error));
    const QList<QLabel *> labels = m_program->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 6);
    QVERIFY(!shown(*m_program).isNull() && !shown(*m_designer).isNull());
    for (const QLabel *label : labels) {
        const auto *reference = m_designer->findChild<QLabel *>(label->objectName());
        QVERIFY(reference);
        QCOMPARE(reference->geometry(), label->geometry());
        const auto *asStored = stored->findChild<QLabel *>(label->objectName());
        QVERIFY(asStored);
        QCOMPARE(label->geometry(), asStored->geometry());
    }
}

void tst_DesignerRendering::windowIsDrawnAsDesignerDrawsIt()
{
    loadBoth();
    const QImage program = shown(*m_program);
    const QImage designer = shown(*m_designer);
    QVERIFY(!program.isNull() && !designer.isNull());
    QCOMPARE(designer.size(), program.size());
    QRect bounds;
    const QImage marked = differences(program, designer, bounds);
    if (!bounds.isEmpty()) {
        program.save(u"program.png"_s);
        designer.save(u"designer.png"_s);
        marked.save(u"differences.png"_s);
    }
    QVERIFY2(bounds.isEmpty(),
             qPrintable(u"the program draws otherwise than Designer within (%1, %2, %3×%4): see "
                        "program.png, designer.png and differences.png"_s.arg(bounds.x())
                            .arg(bounds.y())
                            .arg(bounds.width())
                            .arg(bounds.height())));
}

QTEST_MAIN(tst_DesignerRendering)
#include "tst_designerrendering.moc"
