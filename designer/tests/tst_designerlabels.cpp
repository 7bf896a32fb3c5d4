// SPDX-License-Identifier: MIT
// The toolkit's labels in Designer's own form editor, in this process with the plugin: a form
// opened and saved keeps each label's size where the program would draw it at that size, and
// takes the size the program draws where it sizes the label to its caption.
#include "InProcessDesigner.h"

#include <QDesignerFormWindowInterface>
#include <QLabel>
#include <QRect>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// A window holding the one label Label1, with \a properties after its geometry \a stored.
QString formWithLabel(QRect stored, const QString &properties)
{
    return uR"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form1</class>
 <widget class="QWidget" name="Form1">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
  <property name="font"><font><family>DejaVu Sans</family><pointsize>7</pointsize></font></property>
  <widget class="TLabel" name="Label1">
   <property name="geometry"><rect><x>%1</x><y>%2</y><width>%3</width><height>%4</height></rect></property>
   %5
  </widget>
 </widget>
</ui>
)"_s.arg(stored.x())
        .arg(stored.y())
        .arg(stored.width())
        .arg(stored.height())
        .arg(properties);
}

// The geometry \a contents stores for the control \a name.
QRect storedGeometry(const QString &contents, const QString &name)
{
    QXmlStreamReader xml(contents);
    bool inControl = false;
    bool inGeometry = false;
    QRect rect;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == "widget"_L1) {
            inControl = xml.attributes().value("name"_L1) == name;
        } else if (inControl && xml.name() == "property"_L1) {
            inGeometry = xml.attributes().value("name"_L1) == "geometry"_L1;
        } else if (inControl && inGeometry) {
            const QStringView element = xml.name();
            if (element == "x"_L1)
                rect.moveLeft(xml.readElementText().toInt());
            else if (element == "y"_L1)
                rect.moveTop(xml.readElementText().toInt());
            else if (element == "width"_L1)
                rect.setWidth(xml.readElementText().toInt());
            else if (element == "height"_L1)
                rect.setHeight(xml.readElementText().toInt());
        }
    }
    return rect;
}

} // namespace

class tst_DesignerLabels : public QObject
{
    Q_OBJECT

private slots:
    void openedAndSaved_data();
    void openedAndSaved();
    void windowDescriptionIsSavedAsItIs();

private:
    InProcessDesigner m_designer;
};

void tst_DesignerLabels::openedAndSaved_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QString>("properties");
    QTest::addColumn<bool>("fitted");

    const QString font
        = u"<property name=\"font\"><font><pointsize>9</pointsize><bold>true</bold></font></property>"_s;
    const QString text = u"<property name=\"text\"><string>Moyen de Paiement</string></property>"_s;
    const QString wrap = u"<property name=\"wordWrap\"><bool>true</bool></property>"_s;
    const QString centred = u"<property name=\"alignment\"><set>Qt::AlignCenter</set></property>"_s;
    const QString fixed = u"<property name=\"AutoSize\"><bool>false</bool></property>"_s;
    // Designer writes a label's own properties in this order: font, text, alignment, word wrap,
    // then the toolkit's.
    QTest::newRow("own font, word wrap, fixed")
        << QRect(16, 104, 60, 26) << font + text + wrap + fixed << false;
    QTest::newRow("own font, fixed") << QRect(16, 104, 60, 26) << font + text + fixed << false;
    QTest::newRow("wider and centred, fixed")
        << QRect(16, 104, 200, 30) << text + centred + fixed << false;
    QTest::newRow("own font") << QRect(16, 104, 89, 11) << font + text << true;
    QTest::newRow("word wrap") << QRect(16, 104, 60, 5) << text + wrap << true;
    QTest::newRow("wider and centred") << QRect(16, 104, 200, 30) << text + centred << true;
}

// With AutoSize off the label is saved at the size it was opened with, its own font set before
// its text; with AutoSize on, at its caption's size, as the program draws it.
void tst_DesignerLabels::openedAndSaved()
{
    QFETCH(QRect, stored);
    QFETCH(QString, properties);
    QFETCH(bool, fitted);

    const std::unique_ptr<QDesignerFormWindowInterface> form
        = m_designer.open(formWithLabel(stored, properties));
    QVERIFY(form);
    auto *label = form->mainContainer()->findChild<QLabel *>(u"Label1"_s);
    QVERIFY(label);
    QCoreApplication::processEvents(); // what the opening posted
    QRect expected = stored;
    if (fitted) {
        QLabel qtLabel;
        qtLabel.setFont(label->font());
        qtLabel.setText(label->text());
        qtLabel.setWordWrap(label->wordWrap());
        expected.setSize(label->wordWrap()
                             ? QSize(stored.width(), qtLabel.heightForWidth(stored.width()))
                             : qtLabel.sizeHint());
        QVERIFY(expected != stored);
    }
    QCOMPARE(label->geometry(), expected);
    QCOMPARE(storedGeometry(form->contents(), u"Label1"_s), expected);
}

// The window's description opened and saved: every label where it is.
void tst_DesignerLabels::windowDescriptionIsSavedAsItIs()
{
    QFile description(QStringLiteral(DESCRIPTION_FILE));
    QVERIFY2(description.open(QIODevice::ReadOnly), qPrintable(description.errorString()));
    const QString committed = QString::fromUtf8(description.readAll());
    const std::unique_ptr<QDesignerFormWindowInterface> form = m_designer.open(committed);
    QVERIFY(form);
    QCoreApplication::processEvents();
    const QString saved = form->contents();
    for (const QString &label :
         {u"Label1"_s, u"Label2"_s, u"Label3"_s, u"Label4"_s, u"Label5"_s, u"Label6"_s}) {
        QCOMPARE(storedGeometry(saved, label), storedGeometry(committed, label));
    }
}

int main(int argc, char *argv[])
{
    return runInAHomeOfItsOwn<tst_DesignerLabels>(argc, argv);
}

#include "tst_designerlabels.moc"
