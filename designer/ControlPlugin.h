// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

class FormWindows;
class NewControlNames;

// One of the toolkit's controls in Qt Designer: made by its own class, so that Designer draws
// it as the program does and lists the properties the class declares. What Designer offers for a
// new one (tool tip, size, whether it holds controls) is the class's own class info; its name and
// caption are given by \a names as it is added to a form; \a forms follows the forms of the
// Designer that takes the plugin in.
class ControlPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    ControlPlugin(const QMetaObject &control,
                  NewControlNames &names,
                  FormWindows &forms,
                  QObject *parent);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface *core) override;
    QString domXml() const override;

private:
    QString classInfo(const char *name) const;

    const QMetaObject &m_control;
    NewControlNames &m_names;
    FormWindows &m_forms;
    bool m_initialized = false;
};
