// SPDX-License-Identifier: MIT
#include "NewControlNames.h"

#include "TLabel.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QMetaClassInfo>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool captionIsName(const QMetaObject &control)
{
    const int index = control.indexOfClassInfo("NewCaptionIsName");
    return index >= 0 && qstrcmp(control.classInfo(index).value(), "true") == 0;
}

bool allDigits(QStringView text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

NewControlNames::NewControlNames(QObject *parent)
    : QObject(parent)
{}

void NewControlNames::watchForm(QDesignerFormWindowInterface *form)
{
    connect(form, &QDesignerFormWindowInterface::widgetManaged, this, [this, form](QWidget *w) {
        managed(form, w);
    });
}

void NewControlNames::made(QWidget *control)
{
    m_made.insert(control);
    connect(control, &QObject::destroyed, this, [this, control] { m_made.remove(control); });
}

void NewControlNames::managed(QDesignerFormWindowInterface *form, QWidget *control)
{
    // Not made just now: a deleted control brought back by Undo keeps its name and caption.
    if (!m_made.remove(control))
        return;
    // Designer opens a form with no main container until every control is in place.
    QWidget *window = form->mainContainer();
    if (!window || window == control)
        return;
    const QMetaObject &controlClass = *control->metaObject();
    const QString kind = QString::fromLatin1(controlClass.className()).mid(1);
    if (!isDesignName(kind, control->objectName()))
        return;

    QSet<QString> taken{window->objectName()};
    for (const QObject *object : window->findChildren<QObject *>()) {
        if (object != control)
            taken.insert(object->objectName());
    }
    const QString name = firstFreeName(kind, taken);
    control->setObjectName(name);
    if (captionIsName(controlClass)) {
        control->setProperty("text", name);
        // Saved as a property set in Designer, as the caption Designer would have set is.
        auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(
            form->core()->extensionManager(), control);
        if (sheet)
            sheet->setChanged(sheet->indexOf(u"text"_s), true);
        if (auto *label = qobject_cast<TLabel *>(control))
            label->fitToCaption();
    }
}

bool NewControlNames::isDesignName(const QString &kind, const QString &name)
{
    if (!name.startsWith(kind))
        return false;
    const QStringView numbers = QStringView(name).mid(kind.size());
    const qsizetype suffix = numbers.indexOf(u'_');
    if (suffix < 0)
        return allDigits(numbers);
    return allDigits(numbers.left(suffix)) && allDigits(numbers.mid(suffix + 1));
}

QString NewControlNames::firstFreeName(const QString &kind, const QSet<QString> &taken)
{
    // The form holds fewer names than there are numbers up to its size plus one.
    for (qsizetype number = 1;; ++number) {
        const QString name = kind + QString::number(number);
        if (!taken.contains(name))
            return name;
    }
}
