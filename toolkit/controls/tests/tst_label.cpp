// SPDX-License-Identifier: MIT
// A label as a window description sets it up: the properties set one by one in the order Qt
// Designer writes them, then settled by the description loader (Loaded()) or, in Designer and
// QUiLoader, by Qt's polish before the label is first shown. Its size, its text's format, and
// the name it gives its buddy.
#include "TEdit.h"
#include "TLabel.h"
#include "TListBox.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

enum class SettledBy { Loader, Designer };
Q_DECLARE_METATYPE(SettledBy)

namespace {

// The size Qt's own label takes for \a text in \a font: its size hint, or with word wrap the
// height its lines take at \a width.
QSize qtLabelSize(const QString &text, const QFont &font, bool wordWrap, int width)
{
    QLabel label;
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    label.setText(text);
    label.setWordWrap(wordWrap);
    return wordWrap ? QSize(width, label.heightForWidth(width)) : label.sizeHint();
}

} // namespace

class tst_Label : public QObject
{
    Q_OBJECT

private slots:
    void autoSize_data();
    void autoSize();
    void textChangedOnceSettledIsFittedTo();
    void captionIsPlainText();
    void buddyIsNamedWithoutTheMnemonic_data();
    void buddyIsNamedWithoutTheMnemonic();
    void mnemonicTakesTheFocusToTheBuddy();
};

void tst_Label::autoSize_data()
{
    QTest::addColumn<SettledBy>("settledBy");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("ownFont"); // set before the text, as Designer writes it
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<QRect>("stored");

    const Qt::Alignment usual = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centred = Qt::AlignCenter;
    for (const SettledBy settledBy : {SettledBy::Loader, SettledBy::Designer}) {
        const char *by = settledBy == SettledBy::Loader ? "loader" : "Designer";
        const auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(
                         u"%1, %2"_s.arg(QLatin1StringView(by), QLatin1StringView(name))))
                     << settledBy);
        };
        *row("fitted") << true << false << false << usual << QRect(16, 104, 1, 1);
        *row("fitted, own font") << true << false << true << usual << QRect(16, 104, 1, 1);
        *row("fitted, wider and centred")
            << true << false << false << centred << QRect(16, 104, 200, 30);
        *row("fitted, word wrap") << true << true << false << usual << QRect(16, 104, 60, 26);
        *row("fitted, word wrap, own font")
            << true << true << true << usual << QRect(16, 104, 60, 5);
        *row("as stored") << false << false << false << usual << QRect(16, 104, 30, 13);
        *row("as stored, own font") << false << false << true << usual << QRect(16, 104, 60, 26);
        *row("as stored, wider and centred")
            << false << false << false << centred << QRect(16, 104, 200, 30);
        *row("as stored, word wrap") << false << true << false << usual << QRect(16, 104, 60, 26);
        *row("as stored, word wrap, own font")
            << false << true << true << usual << QRect(16, 104, 60, 26);
    }
}

// With AutoSize the label takes its text's size, or with word wrap keeps its width and takes the
// height of its lines, wherever it was placed and whatever it was drawn in before; without, it
// keeps the geometry, alignment and word wrap it is given. A font set before the text (Designer
// writes a label's own font first) changes neither before the label is settled.
void tst_Label::autoSize()
{
    QFETCH(SettledBy, settledBy);
    QFETCH(bool, autoSize);
    QFETCH(bool, wordWrap);
    QFETCH(bool, ownFont);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(QRect, stored);
    const QString text = u"Moyen de Paiement"_s;

    QWidget window;
    window.resize(300, 200);
    auto *label = new TLabel(&window);
    label->setGeometry(stored);
    QFont font = label->font();
    if (ownFont) {
        font.setPointSizeF(font.pointSizeF() * 1.5);
        font.setBold(true);
        label->setFont(font);
    }
    label->setText(text);
    label->setAlignment(alignment);
    label->setWordWrap(wordWrap);
    label->setAutoSize(autoSize);
    QCOMPARE(label->geometry(), stored);

    if (settledBy == SettledBy::Loader) {
        label->Loaded();
    } else {
        // Polished as showing it polishes it, and drawn once, as Designer draws it.
        window.ensurePolished();
        window.grab();
    }

    const QSize expected
        = autoSize ? qtLabelSize(text, font, wordWrap, stored.width()) : stored.size();
    QCOMPARE(label->geometry(), QRect(stored.topLeft(), expected));
    QCOMPARE(label->alignment(), alignment);
    QCOMPARE(label->wordWrap(), wordWrap);
    QCOMPARE(label->AutoSize(), autoSize);
}

// Qt Designer's property editor sets a shown label's text through QLabel: the label fits it.
void tst_Label::textChangedOnceSettledIsFittedTo()
{
    QWidget window;
    window.resize(300, 200);
    auto *label = new TLabel(&window);
    label->setGeometry(16, 24, 22, 11);
    label->setText(u"Date"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize before = label->size();

    label->setText(u"Date de paiement"_s);
    const QSize expected = qtLabelSize(label->text(), label->font(), false, 0);
    QVERIFY(expected.width() > before.width());
    QTRY_COMPARE(label->size(), expected);
    QCOMPARE(label->pos(), QPoint(16, 24));
}

// Markup in a caption is shown as it is written: laid out as HTML, a table nested deep takes
// time without end, and an image is read from wherever it names.
void tst_Label::captionIsPlainText()
{
    TLabel label;
    const QString markup = u"<table><tr><td><b>x</b></td></tr></table>"_s;
    label.setText(markup);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QVERIFY(label.sizeHint().width() >= label.fontMetrics().horizontalAdvance(markup));

    // Asked for, rich text is laid out as such.
    label.setTextFormat(Qt::RichText);
    QVERIFY(label.sizeHint().width() < label.fontMetrics().horizontalAdvance(markup));
}

void tst_Label::buddyIsNamedWithoutTheMnemonic_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("mnemonic") << u"&Montant"_s;
    QTest::newRow("mnemonic inside") << u"Moyen de &Paiement"_s;
    QTest::newRow("doubled ampersand") << u"Frais && taxes"_s;
    QTest::newRow("no mnemonic") << u"Montant"_s;
    QTest::newRow("ampersand last") << u"Montant&"_s;
}

// A label names its buddy as Qt's own label names a text field: the ampersand that marks the
// mnemonic is not read out. The toolkit names every kind of control so, lists too.
void tst_Label::buddyIsNamedWithoutTheMnemonic()
{
    QFETCH(QString, text);

    QWidget window;
    auto *qtLabel = new QLabel(text, &window);
    auto *qtField = new QLineEdit(&window);
    qtLabel->setBuddy(qtField);
    const QString qtName = QAccessible::queryAccessibleInterface(qtField)->text(QAccessible::Name);
    QVERIFY(!qtName.isEmpty());

    for (QWidget *buddy : {static_cast<QWidget *>(new TEdit(&window)),
                           static_cast<QWidget *>(new TListBox(&window))}) {
        auto *label = new TLabel(&window);
        label->setText(text);
        label->setBuddy(buddy);
        label->Loaded();
        QCOMPARE(buddy->accessibleName(), qtName);
        QCOMPARE(QAccessible::queryAccessibleInterface(buddy)->text(QAccessible::Name), qtName);
    }
}

// Alt and the mnemonic's letter take the focus to the label's buddy, as with Qt's own labels.
void tst_Label::mnemonicTakesTheFocusToTheBuddy()
{
    QWidget window;
    auto *first = new TEdit(&window);
    first->setGeometry(10, 10, 80, 21);
    auto *label = new TLabel(&window);
    label->setGeometry(10, 40, 40, 13);
    label->setText(u"&Montant"_s);
    auto *amount = new TEdit(&window);
    amount->setGeometry(60, 40, 80, 21);
    label->setBuddy(amount);
    label->Loaded();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QVERIFY(first->hasFocus());

    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    QVERIFY(amount->hasFocus());
}

QTEST_MAIN(tst_Label)
#include "tst_label.moc"
