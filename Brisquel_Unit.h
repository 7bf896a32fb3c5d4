// SPDX-License-Identifier: MIT
#pragma once

#include "TButton.h"
#include "TComboBox.h"
#include "TDateEdit.h"
#include "TEdit.h"
#include "TForm.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TPanel.h"

/*!
    The payment entry window. Its layout is the description Brisquel_Unit.ui; the loader sets
    each control reference below to the control of the same name and binds the handlers.
*/
class TForm1 : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TButton *Button2 MEMBER Button2)
    Q_PROPERTY(TComboBox *ComboBox1 MEMBER ComboBox1)
    Q_PROPERTY(TDateEdit *DateEdit1 MEMBER DateEdit1)
    Q_PROPERTY(TEdit *Edit1 MEMBER Edit1)
    Q_PROPERTY(TLabel *Label1 MEMBER Label1)
    Q_PROPERTY(TLabel *Label2 MEMBER Label2)
    Q_PROPERTY(TLabel *Label3 MEMBER Label3)
    Q_PROPERTY(TLabel *Label4 MEMBER Label4)
    Q_PROPERTY(TLabel *Label5 MEMBER Label5)
    Q_PROPERTY(TLabel *Label6 MEMBER Label6)
    Q_PROPERTY(TListBox *ListBox1 MEMBER ListBox1)
    Q_PROPERTY(TListBox *ListBox2 MEMBER ListBox2)
    Q_PROPERTY(TListBox *ListBox3 MEMBER ListBox3)
    Q_PROPERTY(TPanel *Panel1 MEMBER Panel1)

public:
    using TForm::TForm;

    TButton *Button1 = nullptr;
    TButton *Button2 = nullptr;
    TComboBox *ComboBox1 = nullptr;
    TDateEdit *DateEdit1 = nullptr;
    TEdit *Edit1 = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *Label4 = nullptr;
    TLabel *Label5 = nullptr;
    TLabel *Label6 = nullptr;
    TListBox *ListBox1 = nullptr;
    TListBox *ListBox2 = nullptr;
    TListBox *ListBox3 = nullptr;
    TPanel *Panel1 = nullptr;

public slots:
    void ComboBox1Change(QObject *Sender);
    void FormCreate(QObject *Sender);
};

//! The payment entry window, once the application has created it.
extern TForm1 *Form1;
