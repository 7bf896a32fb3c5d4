// SPDX-License-Identifier: MIT
// The program's icon, as the build embeds it: every size the window's title bar and task
// switcher take, each with the pixels of its PNG image as Qt shows a PNG image.
#include "ApplicationIcon.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ApplicationIcon : public QObject
{
    Q_OBJECT

private slots:
    void hasEachSize();
    void showsEachImage_data();
    void showsEachImage();
};

namespace {

const QList<QSize> iconSizes{{16, 16}, {32, 32}, {48, 48}, {64, 64}};

} // namespace

void tst_ApplicationIcon::hasEachSize()
{
    QCOMPARE(applicationIcon().availableSizes(), iconSizes);
}

void tst_ApplicationIcon::showsEachImage_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize &size : iconSizes)
        QTest::addRow("%d", size.width()) << size;
}

// The pixmap Qt makes of the PNG image itself (premultiplied as the window system takes it),
// pixel for pixel: X11's _NET_WM_ICON and Windows' window icon are made from it.
void tst_ApplicationIcon::showsEachImage()
{
    QFETCH(QSize, size);
    const QImage png(u":/png/%1.png"_s.arg(size.width()), "png");
    QVERIFY(!png.isNull());
    const QImage expected = QPixmap::fromImage(png).toImage();
    const QImage shown = applicationIcon().pixmap(size).toImage();
    QCOMPARE(shown.size(), size);
    QCOMPARE(shown.format(), expected.format());
    QCOMPARE(shown, expected);
}

QTEST_MAIN(tst_ApplicationIcon)
#include "tst_applicationicon.moc"
