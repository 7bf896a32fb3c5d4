// SPDX-License-Identifier: MIT
// The window at the screen's scale factor (QT_SCALE_FACTOR): the same layout, in more pixels.
#include "Brisquel_Unit.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_Scaling : public QObject
{
    Q_OBJECT

private slots:
    void windowScalesWhole();
};

void tst_Scaling::windowScalesWhole()
{
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    RequireDerivedFormResource = true;
    const std::unique_ptr<TForm1> form = TForm::construct(Form1);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->devicePixelRatio(), scale);

    const QPixmap shot = form->grab();
    QCOMPARE(shot.size(), QSize(487, 498) * scale);
    QCOMPARE(shot.devicePixelRatio(), scale);
    QVERIFY(shot.save(u"brisquel-x%1.png"_s.arg(scale)));

    // Layout is in device-independent pixels: every control keeps its designed place.
    QCOMPARE(form->DateEdit1->geometry(), QRect(115, 24, 80, 21));
    QCOMPARE(form->Button2->geometry(), QRect(251, 304, 229, 74));
    // Captions are measured in the scaled font: none is cut.
    for (QLabel *label : form->findChildren<QLabel *>()) {
        const QSize needed = label->fontMetrics().size(0, label->text());
        QVERIFY2(label->width() >= needed.width() && label->height() >= needed.height(),
                 qPrintable(label->objectName()));
    }
    for (QPushButton *button : form->findChildren<QPushButton *>())
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width() - 8);
}

QTEST_MAIN(tst_Scaling)
#include "tst_scaling.moc"
