// SPDX-License-Identifier: MIT
#include "ControlCollection.h"

#include "ControlPlugin.h"
#include "TButton.h"
#include "TComboBox.h"
#include "TDateEdit.h"
#include "TEdit.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TPanel.h"

using namespace Qt::StringLiterals;

ControlCollection::ControlCollection(QObject *parent)
    : QObject(parent)
{
    // Each control as a new one is dropped on a form: the name and size a developer expects,
    // and the caption it is recognised by.
    const auto add = [this](const QMetaObject &control,
                            const QString &toolTip,
                            const QString &name,
                            QSize size,
                            const QString &properties = {},
                            bool container = false) {
        m_controls.append(
            new ControlPlugin(control,
                              toolTip,
                              ControlPlugin::newControl(control, name, size, properties),
                              container,
                              this));
    };
    const auto text = [](const QString &value) {
        return u"<property name=\"text\"><string>%1</string></property>"_s.arg(value);
    };
    add(TButton::staticMetaObject, u"A push button"_s, u"Button1"_s, {75, 25}, text(u"Button1"_s));
    add(TComboBox::staticMetaObject,
        u"An editable text field with a drop-down list of choices"_s,
        u"ComboBox1"_s,
        {100, 21});
    add(TDateEdit::staticMetaObject,
        u"A date field with a button that drops down a calendar"_s,
        u"DateEdit1"_s,
        {80, 21});
    add(TEdit::staticMetaObject,
        u"A one-line text field"_s,
        u"Edit1"_s,
        {80, 21},
        text(u"Edit1"_s));
    add(TLabel::staticMetaObject,
        u"A caption, sized to its text"_s,
        u"Label1"_s,
        {34, 13},
        text(u"Label1"_s));
    add(TListBox::staticMetaObject,
        u"A list of text lines the user can select one of"_s,
        u"ListBox1"_s,
        {100, 80});
    add(TPanel::staticMetaObject,
        u"A container with a raised outer bevel"_s,
        u"Panel1"_s,
        {185, 50},
        {},
        true);
}

QList<QDesignerCustomWidgetInterface *> ControlCollection::customWidgets() const
{
    return m_controls;
}
