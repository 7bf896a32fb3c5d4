// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

class TForm;

/*!
    Runs one event handler of a window when its control raises the event, passing the control
    as Sender. An error the handler raises while the event loop runs is reported and the loop
    goes on; during start-up it ends start-up.
*/
class TEventBinding : public QObject
{
    Q_OBJECT

public:
    TEventBinding(QObject *sender, TForm *form, const QMetaMethod &handler);

public slots:
    void fire();

private:
    QPointer<TForm> m_form;
    QMetaMethod m_handler;
};
