// SPDX-License-Identifier: MIT
#include "ControlPlugin.h"

#include <QIcon>
#include <QWidget>

using namespace Qt::StringLiterals;

ControlPlugin::ControlPlugin(const QMetaObject &control,
                             const QString &toolTip,
                             const QString &domXml,
                             bool container,
                             QObject *parent)
    : QObject(parent)
    , m_control(control)
    , m_toolTip(toolTip)
    , m_domXml(domXml)
    , m_container(container)
{}

QString ControlPlugin::newControl(const QMetaObject &control,
                                  const QString &name,
                                  QSize size,
                                  const QString &properties)
{
    return uR"(<ui language="c++"><widget class="%1" name="%2">)"
           uR"(<property name="geometry"><rect><x>0</x><y>0</y>)"
           uR"(<width>%3</width><height>%4</height></rect></property>%5</widget></ui>)"_s
               .arg(QString::fromLatin1(control.className()), name)
               .arg(size.width())
               .arg(size.height())
               .arg(properties);
}

QString ControlPlugin::name() const
{
    return QString::fromLatin1(m_control.className());
}

// The group of the widget box the toolkit's controls have to themselves.
QString ControlPlugin::group() const
{
    return u"Brisquel"_s;
}

QString ControlPlugin::toolTip() const
{
    return m_toolTip;
}

QString ControlPlugin::whatsThis() const
{
    return m_toolTip;
}

QString ControlPlugin::includeFile() const
{
    return name() + u".h"_s;
}

QIcon ControlPlugin::icon() const
{
    return {};
}

bool ControlPlugin::isContainer() const
{
    return m_container;
}

QWidget *ControlPlugin::createWidget(QWidget *parent)
{
    return qobject_cast<QWidget *>(m_control.newInstance(Q_ARG(QWidget *, parent)));
}

bool ControlPlugin::isInitialized() const
{
    return m_initialized;
}

void ControlPlugin::initialize(QDesignerFormEditorInterface *core)
{
    Q_UNUSED(core);
    m_initialized = true;
}

QString ControlPlugin::domXml() const
{
    return m_domXml;
}
