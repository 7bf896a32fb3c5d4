// SPDX-License-Identifier: MIT
#include "EditDriver.h"

#include "DesignerEdits.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesignerDynamicPropertySheetExtension>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerMetaDataBaseInterface>
#include <QDesignerPropertySheetExtension>
#include <QDesignerWidgetBoxInterface>
#include <QDir>
#include <QEventLoop>
#include <QExtensionManager>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// How long the X server may take to tell Designer that the clipboard changed, however busy.
constexpr auto clipboardTimeout = std::chrono::seconds(30);

// What stops an edit: the driver reports it, and the test fails the row.
struct EditFailure : std::runtime_error
{
    explicit EditFailure(const QString &what)
        : std::runtime_error(what.toStdString())
    {}
};

// The edits of one form, through the interfaces Designer's own editors use.
class FormEditor : public DesignerEditor
{
public:
    FormEditor(QDesignerFormEditorInterface *core, QDesignerFormWindowInterface *form)
        : m_core(core)
        , m_form(form)
    {}

    QStringList notes;

    QVariant property(const QString &control, const QString &name) override
    {
        QDesignerPropertySheetExtension *sheet = sheetOf(widget(control));
        return sheet->property(indexOf(sheet, control, name));
    }

    void setProperty(const QString &control, const QString &name, const QVariant &value) override
    {
        QWidget *target = widget(control);
        indexOf(sheetOf(target), control, name);
        // As the property editor does: an undoable command, which marks the property changed.
        m_form->cursor()->setWidgetProperty(target, name, value);
    }

    void
    addDynamicProperty(const QString &control, const QString &name, const QVariant &value) override
    {
        QWidget *target = widget(control);
        auto *dynamic = qt_extension<QDesignerDynamicPropertySheetExtension *>(
            m_core->extensionManager(), target);
        if (!dynamic || !dynamic->canAddDynamicProperty(name))
            throw EditFailure(u"Designer offers no dynamic property %1 on %2"_s.arg(name, control));
        const int index = dynamic->addDynamicProperty(name, value);
        if (index < 0)
            throw EditFailure(u"Designer did not add %1 to %2"_s.arg(name, control));
        sheetOf(target)->setChanged(index, true);
        m_form->setDirty(true);
    }

    // The widget box's entry, pasted as Designer pastes what it copied: the same reading of the
    // entry's XML and the same insertion command as a drop, into the selected container.
    QString drop(const QString &group, const QString &entry, const QString &container) override
    {
        const QString xml = entryXml(group, entry);
        static const QRegularExpression element(u"<widget[\\s\\S]*</widget>"_s);
        const QString widgetXml = element.match(xml).captured();
        if (widgetXml.isEmpty())
            throw EditFailure(u"the widget box's %1 holds no widget: %2"_s.arg(entry, xml));
        const QString copied
            = uR"(<ui version="4.0"><widget class="QWidget" name="__qt_fake_top_level">%1</widget></ui>)"_s
                  .arg(widgetXml);
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->setText(copied);
        // The clipboard is Designer's once the X server says so: until then, the events go on.
        if (clipboard->text() != copied) {
            QEventLoop wait;
            QObject::connect(clipboard, &QClipboard::dataChanged, &wait, [&] {
                if (clipboard->text() == copied)
                    wait.quit();
            });
            QTimer::singleShot(clipboardTimeout, &wait, &QEventLoop::quit);
            wait.exec();
            if (clipboard->text() != copied)
                throw EditFailure(u"the clipboard never held the widget box's "_s + entry);
        }

        m_form->clearSelection(false);
        m_form->selectWidget(widget(container));
        QAction *paste
            = m_core->formWindowManager()->action(QDesignerFormWindowManagerInterface::PasteAction);
        // Designer offers Paste once it has seen the clipboard change.
        if (!paste->isEnabled()) {
            QEventLoop wait;
            QObject::connect(paste, &QAction::enabledChanged, &wait, &QEventLoop::quit);
            QTimer::singleShot(clipboardTimeout, &wait, &QEventLoop::quit);
            wait.exec();
        }
        if (!paste->isEnabled())
            throw EditFailure(u"Designer offers no Paste for the widget box's %1"_s.arg(entry));
        // Designer makes the form whose window the window manager activates the active one: it
        // may have done so while the events went on.
        m_core->formWindowManager()->setActiveFormWindow(m_form);
        if (m_core->formWindowManager()->activeFormWindow() != m_form)
            throw EditFailure(u"Designer does not make the form the active one"_s);
        paste->trigger();
        QWidget *created = m_form->cursor()->selectedWidgetCount() == 1
                               ? m_form->cursor()->selectedWidget(0)
                               : nullptr;
        if (!created || created == widget(container))
            throw EditFailure(u"Designer pasted no %1 (%2 selected)"_s.arg(entry).arg(
                m_form->cursor()->selectedWidgetCount()));
        notes.append(u"%1 named %2"_s.arg(entry, created->objectName()));
        return created->objectName();
    }

    void setTabOrder(const QStringList &controls) override
    {
        QList<QWidget *> order;
        for (const QString &control : controls)
            order.append(widget(control));
        // The form window's item, not its top-level widget's: the one the tab order editor sets.
        QDesignerMetaDataBaseItemInterface *item = m_core->metaDataBase()->item(m_form);
        if (!item)
            throw EditFailure(u"the form has no tab order"_s);
        item->setTabOrder(order);
        m_form->setDirty(true);
    }

    // The lines, with the values Designer's item editor gives them (a text Designer can
    // translate): read by Designer from a form of the same control that has them.
    void setItems(const QString &control, const QStringList &lines) override
    {
        QWidget *target = widget(control);
        QString items;
        for (const QString &line : lines)
            items += u"<item><property name=\"text\"><string>%1</string></property></item>"_s.arg(
                line.toHtmlEscaped());
        std::unique_ptr<QDesignerFormWindowInterface> scratch
            = scratchForm(target->metaObject()->className(), items, {});
        QWidget *source = scratch->mainContainer()->findChild<QWidget *>(u"Scratch1"_s);
        if (auto *combo = qobject_cast<QComboBox *>(target)) {
            const auto *from = qobject_cast<QComboBox *>(source);
            if (!from || from->count() != lines.size())
                throw EditFailure(
                    u"Designer read no items of a %1"_s.arg(target->metaObject()->className()));
            combo->clear();
            for (int i = 0; i < from->count(); ++i) {
                combo->addItem(from->itemText(i));
                combo->setItemData(
                    i, from->itemData(i, Qt::DisplayPropertyRole), Qt::DisplayPropertyRole);
            }
        } else if (auto *list = qobject_cast<QListWidget *>(target)) {
            const auto *from = qobject_cast<QListWidget *>(source);
            if (!from || from->count() != lines.size())
                throw EditFailure(
                    u"Designer read no items of a %1"_s.arg(target->metaObject()->className()));
            list->clear();
            for (int i = 0; i < from->count(); ++i)
                list->addItem(from->item(i)->clone());
        } else {
            throw EditFailure(u"%1 holds no items"_s.arg(control));
        }
        m_form->setDirty(true);
    }

    // As the resource browser adds a resource file to the form, and the property editor's
    // "Choose Resource..." takes a picture of it: the value Designer reads for such an icon.
    void setIcon(const QString &control,
                 const QString &name,
                 const QString &qrc,
                 const QString &path) override
    {
        const QString qrcPath = m_form->absoluteDir().absoluteFilePath(qrc);
        if (!QFileInfo::exists(qrcPath))
            throw EditFailure(u"no resource file "_s + qrcPath);
        if (!m_form->resourceFiles().contains(qrcPath)) {
            m_form->addResourceFile(qrcPath);
            int errors = 0;
            QString messages;
            m_form->activateResourceFilePaths(m_form->resourceFiles(), &errors, &messages);
            if (errors)
                throw EditFailure(u"Designer cannot read %1: %2"_s.arg(qrcPath, messages));
        }
        const QString iconset
            = uR"(<property name="icon"><iconset resource="%1"><normaloff>%2</normaloff>%2</iconset></property>)"_s
                  .arg(qrcPath, path);
        std::unique_ptr<QDesignerFormWindowInterface> scratch
            = scratchForm(u"QPushButton"_s, iconset, qrcPath);
        QWidget *source = scratch->mainContainer()->findChild<QWidget *>(u"Scratch1"_s);
        if (!source)
            throw EditFailure(u"Designer read no icon "_s + path);
        QDesignerPropertySheetExtension *sheet = sheetOf(source);
        const QVariant icon = sheet->property(indexOf(sheet, u"Scratch1"_s, u"icon"_s));
        setProperty(control, name, icon);
        if (widget(control)->property(name.toUtf8().constData()).value<QIcon>().isNull())
            throw EditFailure(u"Designer shows no icon %1 on %2"_s.arg(path, control));
    }

private:
    QWidget *widget(const QString &name) const
    {
        QWidget *top = m_form->mainContainer();
        if (top && top->objectName() == name)
            return top;
        QWidget *found = top ? top->findChild<QWidget *>(name) : nullptr;
        if (!found)
            throw EditFailure(u"the form has no control "_s + name);
        return found;
    }

    QDesignerPropertySheetExtension *sheetOf(QWidget *widget) const
    {
        auto *sheet
            = qt_extension<QDesignerPropertySheetExtension *>(m_core->extensionManager(), widget);
        if (!sheet)
            throw EditFailure(u"Designer has no property sheet for "_s + widget->objectName());
        return sheet;
    }

    static int
    indexOf(QDesignerPropertySheetExtension *sheet, const QString &control, const QString &name)
    {
        const int index = sheet->indexOf(name);
        if (index < 0)
            throw EditFailure(u"Designer shows no property %1 of %2"_s.arg(name, control));
        return index;
    }

    QString entryXml(const QString &group, const QString &entry) const
    {
        QDesignerWidgetBoxInterface *box = m_core->widgetBox();
        for (int i = 0; box && i < box->categoryCount(); ++i) {
            const QDesignerWidgetBoxInterface::Category category = box->category(i);
            if (category.name() != group)
                continue;
            for (int j = 0; j < category.widgetCount(); ++j) {
                if (category.widget(j).name() == entry)
                    return category.widget(j).domXml();
            }
        }
        throw EditFailure(u"the widget box has no %1 in %2"_s.arg(entry, group));
    }

    // A form of Designer's own, never shown nor saved, holding one control of class
    // \a className named Scratch1 with \a content.
    std::unique_ptr<QDesignerFormWindowInterface>
    scratchForm(const QString &className, const QString &content, const QString &qrc) const
    {
        std::unique_ptr<QDesignerFormWindowInterface> scratch(
            m_core->formWindowManager()->createFormWindow());
        scratch->setProperty(scratchProperty, true);
        const QString resources
            = qrc.isEmpty() ? QString()
                            : uR"(<resources><include location="%1"/></resources>)"_s.arg(qrc);
        const QString form
            = uR"(<ui version="4.0"><class>Scratch</class><widget class="QWidget" name="Scratch">)"
              uR"(<widget class="%1" name="Scratch1">%2</widget></widget>%3</ui>)"_s.arg(
                  className, content, resources);
        if (!scratch->setContents(form) || !scratch->mainContainer())
            throw EditFailure(u"Designer cannot read "_s + form);
        return scratch;
    }

public:
    static constexpr const char *scratchProperty = "_brisquel_scratch";

private:
    QDesignerFormEditorInterface *m_core;
    QDesignerFormWindowInterface *m_form;
};

// One of Designer's own actions, by the name Designer gives it.
QAction *designerAction(const QString &name)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        for (QAction *action : widget->actions()) {
            if (action->objectName() == name)
                return action;
        }
    }
    return nullptr;
}

} // namespace

EditDriver::EditDriver(QObject *parent)
    : QObject(parent)
{}

void EditDriver::initialize(QDesignerFormEditorInterface *core)
{
    if (m_core)
        return;
    m_core = core;
    m_report = qEnvironmentVariable("BRISQUEL_DESIGNER_EDITS");
    if (m_report.isEmpty())
        return;
    const QStringList rows
        = qEnvironmentVariable("BRISQUEL_DESIGNER_EDIT_ROWS").split(u',', Qt::SkipEmptyParts);
    m_pending = QSet<QString>(rows.begin(), rows.end());
    QDesignerFormWindowManagerInterface *forms = core->formWindowManager();
    connect(forms,
            &QDesignerFormWindowManagerInterface::formWindowAdded,
            this,
            &EditDriver::editWhenOpen);
    for (int i = 0; i < forms->formWindowCount(); ++i)
        editWhenOpen(forms->formWindow(i));
}

// Designer adds the form before it reads the file into it and names it: the edit waits for both.
void EditDriver::editWhenOpen(QDesignerFormWindowInterface *form)
{
    if (form->property(FormEditor::scratchProperty).toBool())
        return;
    const auto tryNow = [this, form = QPointer(form)] {
        if (!form)
            return;
        const QString row = QFileInfo(form->fileName()).completeBaseName();
        if (!form->mainContainer() || !m_pending.contains(row))
            return;
        m_pending.remove(row);
        m_ready.append({form, row});
        editNext();
    };
    // Not while Designer is still putting the form in a window of its own: once it is back in
    // its event loop.
    const auto later = [this, tryNow] { QTimer::singleShot(0, this, tryNow); };
    connect(form, &QDesignerFormWindowInterface::fileNameChanged, this, later);
    connect(form, &QDesignerFormWindowInterface::mainContainerChanged, this, later);
    later();
}

// One form at a time: an edit that waits for the X server lets the events go on, and the next
// form's edit with them.
void EditDriver::editNext()
{
    if (m_editing)
        return;
    m_editing = true;
    while (!m_ready.isEmpty()) {
        const auto [form, row] = m_ready.takeFirst();
        if (form)
            edit(form, row);
        else
            report(row + u"\tfailed\tDesigner closed the form"_s);
    }
    m_editing = false;
    if (m_pending.isEmpty())
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void EditDriver::edit(QDesignerFormWindowInterface *form, const QString &row)
{
    QString outcome;
    try {
        const auto &edits = designerEdits();
        const auto found = std::find_if(
            edits.begin(), edits.end(), [&](const DesignerEdit &each) { return each.name == row; });
        if (found == edits.end())
            throw EditFailure(u"no such edit"_s);
        // The form is the active one, as the one a developer works on: Designer's actions (Paste,
        // Save) act on it.
        QDesignerFormWindowManagerInterface *forms = m_core->formWindowManager();
        forms->setActiveFormWindow(form);
        FormEditor editor(m_core, form);
        found->edit(editor);
        forms->setActiveFormWindow(form);
        if (forms->activeFormWindow() != form)
            throw EditFailure(u"Designer does not make the form the active one"_s);

        // File > Save. Where Designer finds something to tell before it saves, it says it in a
        // box of its own, closed here as soon as it shows.
        QAction *save = designerAction(u"__qt_save_form_action"_s);
        if (!save || !save->isEnabled())
            throw EditFailure(u"Designer offers no File > Save"_s);
        const QStringList problems = form->checkContents();
        if (!problems.isEmpty()) {
            editor.notes.append(u"Designer tells: "_s + problems.join(u' '));
            QTimer::singleShot(0, this, [] {
                if (QWidget *box = QApplication::activeModalWidget())
                    box->close();
            });
        }
        save->trigger();
        if (form->isDirty())
            throw EditFailure(u"Designer did not save the form"_s);
        outcome = u"saved\t"_s + editor.notes.join(u"; "_s);
    } catch (const std::exception &failure) {
        outcome = u"failed\t"_s + QString::fromStdString(failure.what());
    }
    report(u"%1\t%2"_s.arg(row, outcome));
}

void EditDriver::report(const QString &line)
{
    QFile file(m_report);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)
        || file.write(QString(line).replace(u'\n', u' ').toUtf8() + '\n') < 0) {
        qCritical("The edit driver cannot write its report %s", qPrintable(m_report));
        QCoreApplication::exit(2);
    }
}
