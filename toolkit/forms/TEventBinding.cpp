// SPDX-License-Identifier: MIT
#include "TEventBinding.h"

#include "HandlerErrors.h"
#include "TForm.h"

TEventBinding::TEventBinding(QObject *sender, TForm *form, const QMetaMethod &handler)
    : QObject(sender)
    , m_form(form)
    , m_handler(handler)
{}

void TEventBinding::fire()
{
    if (!m_form)
        return;
    const auto invoke = [this] {
        m_handler.invoke(m_form.data(), Qt::DirectConnection, Q_ARG(QObject *, parent()));
    };
    // Before the loop runs, an error ends the window's construction as it was raised; it is not
    // caught and rethrown, which MinGW's unwinder turns into abort() when nothing catches it.
    HandlerErrors *errors = HandlerErrors::installed();
    if (!errors || !errors->catchesErrors()) {
        invoke();
        return;
    }
    try {
        invoke();
    } catch (...) {
        errors->handle(std::current_exception());
    }
}
