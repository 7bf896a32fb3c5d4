// SPDX-License-Identifier: MIT
#include "UicForm1.h"

#include "Brisquel_Unit.h"
#include "TEventBinding.h"
#include "ui_Brisquel_Unit.h"

namespace {

// The binding the loader makes for an "On<Event>" property: the control's signal runs the
// window's handler through a TEventBinding, with the control as Sender.
template<typename Control>
void bindEvent(TForm1 &window, Control *control, void (Control::*event)(), const char *handler)
{
    const QMetaObject *formClass = window.metaObject();
    auto *binding
        = new TEventBinding(control, &window, formClass->method(formClass->indexOfMethod(handler)));
    QObject::connect(control, event, binding, &TEventBinding::fire);
}

} // namespace

void setupFromUic(TForm1 &window)
{
    // The window's place is in its properties Left and Top, which setupUi() sets.
    Ui::Form1 ui;
    ui.setupUi(&window);

    // The controls that have a Loaded() step, in the order the description creates them.
    for (TLabel *label : {ui.Label4, ui.Label5, ui.Label6, ui.Label1})
        label->Loaded();
    ui.DateEdit1->Loaded();
    for (TLabel *label : {ui.Label2, ui.Label3})
        label->Loaded();

    window.Button1 = ui.Button1;
    window.Button2 = ui.Button2;
    window.ComboBox1 = ui.ComboBox1;
    window.DateEdit1 = ui.DateEdit1;
    window.Edit1 = ui.Edit1;
    window.Label1 = ui.Label1;
    window.Label2 = ui.Label2;
    window.Label3 = ui.Label3;
    window.Label4 = ui.Label4;
    window.Label5 = ui.Label5;
    window.Label6 = ui.Label6;
    window.ListBox1 = ui.ListBox1;
    window.ListBox2 = ui.ListBox2;
    window.ListBox3 = ui.ListBox3;
    window.Panel1 = ui.Panel1;

    bindEvent<TForm>(window, &window, &TForm::Create, "FormCreate(QObject*)");
    bindEvent(window, ui.ComboBox1, &TComboBox::Change, "ComboBox1Change(QObject*)");
}
