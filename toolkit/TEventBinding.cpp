// SPDX-License-Identifier: MIT
#include "TEventBinding.h"

#include "ErrorReport.h"
#include "TApplication.h"
#include "TForm.h"

// The sender owns the binding as its parent, and fire() hands that parent to the handler as its
// argument.
TEventBinding::TEventBinding(QObject *sender, TForm *form, const QMetaMethod &handler)
    : QObject(sender)
    , m_form(form)
    , m_handler(handler)
{}

void TEventBinding::fire()
{
    if (!m_form)
        return;
    try {
        m_handler.invoke(m_form.data(), Qt::DirectConnection, Q_ARG(QObject *, parent()));
    } catch (...) {
        // Outside Run() the error passes to whoever raised the event; while running, it is
        // reported here.
        if (!Application.Running())
            throw;
        ErrorReport::reportHandled(std::current_exception());
    }
}
