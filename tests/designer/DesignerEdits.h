// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

/*!
    What a developer does to the window in Qt Designer, one edit at a time. The edit driver
    (EditDriver, loaded into Designer) performs each through Designer's own editing interfaces;
    the test (tst_designer_edits) builds what Designer saved and compares it with Designer's
    rendering. Both read this one table.
*/
class DesignerEditor
{
public:
    virtual ~DesignerEditor() = default;
    //! The value of \a control's property \a name as Designer's property editor has it.
    virtual QVariant property(const QString &control, const QString &name) = 0;
    //! Sets \a control's property \a name as the property editor does (marked as changed).
    virtual void setProperty(const QString &control, const QString &name, const QVariant &value)
        = 0;
    //! Adds a dynamic property with the property editor's "+".
    virtual void
    addDynamicProperty(const QString &control, const QString &name, const QVariant &value)
        = 0;
    //! Drops the widget box's entry \a entry of group \a group onto \a container; returns the
    //! name Designer gave the new control.
    virtual QString drop(const QString &group, const QString &entry, const QString &container) = 0;
    //! The tab order, as the tab order editor sets it.
    virtual void setTabOrder(const QStringList &controls) = 0;
    //! The lines of a combo box or a list, as the item editor sets them.
    virtual void setItems(const QString &control, const QStringList &lines) = 0;
    //! Adds the resource file \a qrc (a path relative to the description) to the form, as the
    //! resource browser does, and sets \a control's \a name to its picture \a path.
    virtual void
    setIcon(const QString &control, const QString &name, const QString &qrc, const QString &path)
        = 0;
};

struct DesignerEdit
{
    QString name; // also the base name of the file it is saved in
    QString what;
    //! Empty: the window builds and is Designer's. Otherwise the build is refused with a message
    //! holding each of these.
    QStringList refusal;
    //! What the build's message must also say for the developer to know what to change.
    QStringList wayOut;
    std::function<void(DesignerEditor &)> edit;
};

//! The table of edits.
const QList<DesignerEdit> &designerEdits();
