// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// One of the toolkit's controls in Qt Designer: made by its own class, so that Designer draws
// it as the program does and lists the properties the class declares.
class ControlPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    ControlPlugin(const QMetaObject &control,
                  const QString &toolTip,
                  const QString &domXml,
                  bool container,
                  QObject *parent);

    // The description of a new control of class \a control named \a name: its size and
    // \a properties, in Qt Designer's format.
    static QString newControl(const QMetaObject &control,
                              const QString &name,
                              QSize size,
                              const QString &properties);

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
    const QMetaObject &m_control;
    QString m_toolTip;
    QString m_domXml;
    bool m_container;
    bool m_initialized = false;
};
