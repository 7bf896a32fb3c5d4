// SPDX-License-Identifier: MIT
#include "WindowPainting.h"

#include "CallStack.h"
#include "ErrorReport.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace WindowPainting {
namespace {

QString windowName(const QWidget &window)
{
    if (!window.objectName().isEmpty())
        return window.objectName();
    return QString::fromLatin1(window.metaObject()->className());
}

// Ends the process when the paint of \a window cannot begin.
void endWhenItCannotBePainted(QWidget &window)
{
    QBackingStore *store = window.backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (device && device->paintEngine())
        return;
    const QString name = windowName(window);
    const QSize size = window.size() * window.devicePixelRatio();
    QString className;
    QString message;
    // A null image of a window that has a size is one whose pixels could not be allocated.
    if (device && device->devType() == QInternal::Image && static_cast<QImage *>(device)->isNull()
        && !size.isEmpty()) {
        className = u"EOutOfMemory"_s;
        message = u"The program ran out of memory: the image of %1 × %2 pixels that the window %3 "
                  "is drawn into could not be allocated, and the window cannot be painted."_s
                      .arg(size.width())
                      .arg(size.height())
                      .arg(name);
    } else {
        className = u"EPaintError"_s;
        message = device ? u"The window %1 cannot be painted: its backing store gave a device "
                           "that nothing can paint on."_s.arg(name)
                         : u"The window %1 cannot be painted: its backing store has no device "
                           "to paint on."_s.arg(name);
    }
    ErrorReport::reportWithoutBoxAndExit(
        ErrorReport::format(className, message, CallStack::capture()));
}

// Qt paints a window's controls into the device of the window's backing store, during the
// window's own paint event; the filter asks before the window paints.
class PaintWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                endWhenItCannotBePainted(*widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void endWhenAWindowCannotBePainted()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    application->installEventFilter(new PaintWatch(application));
}

} // namespace WindowPainting
