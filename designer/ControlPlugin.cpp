// SPDX-License-Identifier: MIT
#include "ControlPlugin.h"

#include "FormWindows.h"
#include "NewControlNames.h"

#include <QIcon>
#include <QMetaClassInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

ControlPlugin::ControlPlugin(const QMetaObject &control,
                             NewControlNames &names,
                             FormWindows &forms,
                             QObject *parent)
    : QObject(parent)
    , m_control(control)
    , m_names(names)
    , m_forms(forms)
{}

QString ControlPlugin::classInfo(const char *name) const
{
    const int index = m_control.indexOfClassInfo(name);
    return index < 0 ? QString() : QString::fromLatin1(m_control.classInfo(index).value());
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
    return classInfo("Description");
}

QString ControlPlugin::whatsThis() const
{
    return toolTip();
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
    return classInfo("AcceptsControls") == "true"_L1;
}

QWidget *ControlPlugin::createWidget(QWidget *parent)
{
    auto *control = qobject_cast<QWidget *>(m_control.newInstance(Q_ARG(QWidget *, parent)));
    if (control)
        m_names.made(control);
    return control;
}

bool ControlPlugin::isInitialized() const
{
    return m_initialized;
}

void ControlPlugin::initialize(QDesignerFormEditorInterface *core)
{
    m_forms.watch(core);
    m_initialized = true;
}

// A new control as it is dropped on a form, of its default size, named after its class without
// the T and numbered; the number, and the caption, are the form's to give (NewControlNames).
QString ControlPlugin::domXml() const
{
    const QString name = this->name().mid(1) + u'1';
    const QStringList size = classInfo("DefaultSize").split(u',');
    return uR"(<ui language="c++"><widget class="%1" name="%2">)"
           uR"(<property name="geometry"><rect><x>0</x><y>0</y>)"
           uR"(<width>%3</width><height>%4</height></rect></property></widget></ui>)"_s.arg(
               this->name(), name, size.value(0), size.value(1));
}
