// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSet>

class QDesignerFormWindowInterface;
class QWidget;

/*!
    Names each control a developer adds to a form in Qt Designer as the window's design names its
    controls: its class without the T and the first number no control of the form has (Button3
    beside Button1 and Button2, Label7), and, where its class says so, that name as its caption.
    Designer itself would give the name in the widget box's description a suffix ("Button1_2").

    A control is added when Designer makes it (the plugin tells made()) and then takes it into a
    form that is already open; a form being opened has no main container yet, and its controls
    keep the names it stores. A pasted control is renamed alike and keeps the caption it was
    copied with; a name the developer chose is left as Designer makes it unique.
*/
class NewControlNames : public QObject
{
    Q_OBJECT

public:
    explicit NewControlNames(QObject *parent);

    //! Follows the controls \a form takes in.
    void watchForm(QDesignerFormWindowInterface *form);
    //! \a control has just been made by the plugin.
    void made(QWidget *control);

    //! Whether \a name is one of \a kind's names as the design or Designer makes them: the kind,
    //! a number, and perhaps Designer's suffix ("Button1", "Button1_2").
    static bool isDesignName(const QString &kind, const QString &name);
    //! \a kind with the first number from 1 on that makes a name not in \a taken.
    static QString firstFreeName(const QString &kind, const QSet<QString> &taken);

private:
    void managed(QDesignerFormWindowInterface *form, QWidget *control);

    QSet<QWidget *> m_made;
};
