// SPDX-License-Identifier: MIT
#pragma once

#include <QDesignerFormEditorPluginInterface>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <utility>

class QDesignerFormWindowInterface;

/*!
    Makes the edits of the Designer edit test inside Qt Designer itself: loaded by Designer as one
    of its form editor plugins, it waits for each form Designer opened, performs the edit its file
    is named after through Designer's editing interfaces (the property sheet and its undo
    commands, the clipboard's paste of a widget box entry, the resource set, the tab order of the
    form's meta database), saves it with Designer's own File > Save, and ends Designer once every
    form is saved. It does nothing unless BRISQUEL_DESIGNER_EDITS names the file it reports in.
*/
class EditDriver : public QObject, public QDesignerFormEditorPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.Designer.QDesignerFormEditorPluginInterface")
    Q_INTERFACES(QDesignerFormEditorPluginInterface)

public:
    explicit EditDriver(QObject *parent = nullptr);

    bool isInitialized() const override { return m_core != nullptr; }
    void initialize(QDesignerFormEditorInterface *core) override;
    QAction *action() const override { return nullptr; }
    QDesignerFormEditorInterface *core() const override { return m_core; }

private:
    void editWhenOpen(QDesignerFormWindowInterface *form);
    void editNext();
    void edit(QDesignerFormWindowInterface *form, const QString &row);
    void report(const QString &line);

    QDesignerFormEditorInterface *m_core = nullptr;
    QString m_report;
    QSet<QString> m_pending; // the rows whose forms Designer has not opened yet
    QList<std::pair<QPointer<QDesignerFormWindowInterface>, QString>> m_ready;
    bool m_editing = false;
};
