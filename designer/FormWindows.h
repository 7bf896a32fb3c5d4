// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSet>

class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;

//! The forms Qt Designer has open, for the plugin's parts that follow them: formOpened() once for
//! each form of each core it watches, open already or opened later.
class FormWindows : public QObject
{
    Q_OBJECT

public:
    explicit FormWindows(QObject *parent);

    //! Follows the forms of \a core; once per core.
    void watch(QDesignerFormEditorInterface *core);

signals:
    void formOpened(QDesignerFormWindowInterface *form);

private:
    QSet<QDesignerFormEditorInterface *> m_cores;
};
