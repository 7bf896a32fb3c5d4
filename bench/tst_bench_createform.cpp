// SPDX-License-Identifier: MIT
// In-process benchmark of building the payment entry window: by the description loader, as the
// program does (TForm::construct<TForm1>), and by the code uic generates from the same
// description (bench_uic_twin's way). Each iteration builds one window, raises its create event
// and destroys it; nothing is shown.
//   tst_bench_createform                   QtTest's wall-time measurement
//   tst_bench_createform -callgrind        instruction counts (under valgrind)

#include "Brisquel_Unit.h"
#include "UicForm1.h"

#include <QTest>

class tst_bench_createform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void descriptionLoader();
    void uicSetupUi();
};

// Fonts, style and the first widgets are set up once per process; neither way should pay for it.
// Both ways are checked to make the same window.
void tst_bench_createform::initTestCase()
{
    TForm1 *reference = nullptr;
    const std::unique_ptr<TForm1> window = TForm::construct(reference);
    QCOMPARE(window->ListBox1->count(), 6);
    TForm1 twin;
    setupFromUic(twin);
    emit twin.Create();
    QCOMPARE(twin.ListBox1->count(), 6);
    QCOMPARE(twin.geometry(), window->geometry());
    QCOMPARE(twin.grab().toImage(), window->grab().toImage());
}

void tst_bench_createform::descriptionLoader()
{
    QBENCHMARK
    {
        TForm1 *reference = nullptr;
        const std::unique_ptr<TForm1> window = TForm::construct(reference);
        QVERIFY(window->ComboBox1);
    }
}

void tst_bench_createform::uicSetupUi()
{
    QBENCHMARK
    {
        TForm1 window;
        setupFromUic(window);
        emit window.Create();
        QVERIFY(window.ComboBox1);
    }
}

QTEST_MAIN(tst_bench_createform)
#include "tst_bench_createform.moc"
