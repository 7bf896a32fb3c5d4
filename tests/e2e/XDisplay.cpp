// SPDX-License-Identifier: MIT
#include "XDisplay.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Keeps a record of top-level windows from the X server's events and answers questions about
// windows by asking the server directly. The constructor subscribes to changes among the root
// window's children; waitUntil() then reads the events and passes them to handle(), which updates
// the current windows and the history of names. Lookups such as mappedWindow() and namesSeen()
// rest on that record, so they are only as fresh as the last events handled, while clientWindow(),
// hasWindowOf(), geometry() and grab() query the server. Except for isOpen() and
// distinctColours(), the public methods need an open connection or its record, so callers check
// isOpen() first.
static_assert(std::is_same_v<XDisplay::WindowId, Window>);

namespace {

// Windows vanish while they are looked at; such a request fails and its answer is empty.
int ignoreError(Display *, XErrorEvent *)
{
    // Xlib's default handler would end the process at the first protocol error. Returning lets the
    // failed call report its failure, which the callers here turn into an empty result.
    return 0;
}

// Scales one colour component to 0..255 whatever its width in the pixel. With the 5-bit mask
// 0xf800 the shift is 11, so the pixel 0x8000 gives 16 * 255 / 31 = 131, and 0xf800 gives 255.
int channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask has no lowest set bit: the shift would be as wide as the type, and the division
    // below would be by zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    return int(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

} // namespace

struct XDisplay::Private
{
    // Null when the server could not be reached; the root and the atoms are then 0 too.
    Display *display = nullptr;
    Window root = 0;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom netWmName = 0;
    Atom netWmPid = 0;
    std::map<Window, QString> mapped; // top-level windows now mapped, by their name
    // Each name once, in the order first seen; unmapping a window does not remove its name.
    QStringList namesSeen;
    std::set<std::pair<QString, qint64>> seen; // names and process ids of the windows mapped

    // Reads a text property as UTF-8, whatever encoding the property declares. Empty when the
    // window is gone, lacks the property, or the text cannot be converted.
    QString text(Window window, Atom property) const
    {
        XTextProperty value{};
        if (!XGetTextProperty(display, window, &value, property))
            return {};
        char **list = nullptr;
        int count = 0;
        QString result;
        // A positive result counts characters that could not be converted, with the list still
        // filled in; only negative results are errors.
        if (Xutf8TextPropertyToTextList(display, &value, &list, &count) >= Success && count > 0)
            result = QString::fromUtf8(list[0]);
        if (list)
            XFreeStringList(list);
        XFree(value.value);
        return result;
    }

    // Adds the direct children to the caller's list, which serves as the stack of the tree walks
    // below. A window that has vanished adds nothing.
    void appendChildren(Window window, std::vector<Window> &windows) const
    {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return;
        windows.insert(windows.end(), children, children + count);
        if (children)
            XFree(children);
    }

    // Records the window's present name, for a new mapping as well as for a rename. The entry in
    // mapped is replaced, while namesSeen and seen keep the earlier names.
    void noteName(Window window)
    {
        const QString name = text(window, XA_WM_NAME);
        mapped[window] = name;
        if (!namesSeen.contains(name))
            namesSeen.append(name);
        seen.insert({name, processId(window)});
    }

    qint64 processId(Window window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        qint64 pid = -1;
        if (XGetWindowProperty(display,
                               window,
                               netWmPid,
                               0,
                               1,
                               False,
                               XA_CARDINAL,
                               &type,
                               &format,
                               &count,
                               &remaining,
                               &data)
                == Success
            && type == XA_CARDINAL && format == 32 && count == 1) {
            // Xlib hands over items of format 32 as longs, which take 8 bytes each on 64-bit
            // Linux, so the data cannot be read as 32-bit integers.
            pid = qint64(*reinterpret_cast<const unsigned long *>(data));
        }
        if (data)
            XFree(data);
        return pid;
    }

    void handle(const XEvent &event)
    {
        switch (event.type) {
        case MapNotify:
            // Events reported through the root concern its direct children, which are the
            // top-level windows.
            if (event.xmap.event == root) {
                // Watch for a name given after mapping; the name is read once watched.
                XSelectInput(display, event.xmap.window, PropertyChangeMask);
                noteName(event.xmap.window);
            }
            break;
        case UnmapNotify:
            if (event.xunmap.event == root)
                mapped.erase(event.xunmap.window);
            break;
        case DestroyNotify:
            mapped.erase(event.xdestroywindow.window);
            break;
        case PropertyNotify:
            // The window stays watched after it is unmapped. Without the check on mapped, a rename
            // would make noteName() enter the hidden window again.
            if (event.xproperty.atom == XA_WM_NAME && mapped.contains(event.xproperty.window))
                noteName(event.xproperty.window);
            break;
        default:
            break;
        }
    }
};

XDisplay::XDisplay()
    : d(std::make_unique<Private>())
{
    // The handler belongs to the whole process, not to one connection, and stays installed after
    // this object is gone.
    XSetErrorHandler(ignoreError);
    d->display = XOpenDisplay(nullptr);
    if (!d->display)
        return;
    d->root = DefaultRootWindow(d->display);
    d->wmProtocols = XInternAtom(d->display, "WM_PROTOCOLS", False);
    d->wmDeleteWindow = XInternAtom(d->display, "WM_DELETE_WINDOW", False);
    d->netWmName = XInternAtom(d->display, "_NET_WM_NAME", False);
    d->netWmPid = XInternAtom(d->display, "_NET_WM_PID", False);
    XSelectInput(d->display, d->root, SubstructureNotifyMask);
    // The round trip makes sure the server has taken the subscription before the constructor
    // returns, so that a program started afterwards cannot map a window unnoticed. Windows already
    // mapped send no MapNotify and stay out of the record.
    XSync(d->display, False);
}

XDisplay::~XDisplay()
{
    if (d->display)
        XCloseDisplay(d->display);
}

bool XDisplay::isOpen() const
{
    return d->display != nullptr;
}

bool XDisplay::waitUntil(const std::function<bool()> &done,
                         QDeadlineTimer deadline,
                         std::chrono::milliseconds recheck)
{
    using namespace std::chrono;
    // Once the server has answered, the events of everything it did before are in the queue, so
    // done() is not first asked about an outdated record.
    XSync(d->display, False);
    for (;;) {
        while (XPending(d->display) > 0) {
            XEvent event;
            XNextEvent(d->display, &event);
            d->handle(event);
        }
        if (done())
            return true;
        // Xlib queues events that arrive while it waits for a reply. They have already left the
        // socket, so poll() would not wake for them.
        if (XQLength(d->display) > 0) // read while done() asked the server something
            continue;
        // Checked after done(), so even a deadline that has already passed gives the condition one
        // try.
        if (deadline.hasExpired())
            return false;
        // Rounded up: 0.3 ms left would otherwise become a timeout of 0, and the loop would spin
        // until the deadline.
        const milliseconds timeout
            = std::min(ceil<milliseconds>(deadline.remainingTimeAsDuration()), recheck);
        pollfd connection{ConnectionNumber(d->display), POLLIN, 0};
        // The cap keeps the count within an int, since recheck may be milliseconds::max(). Waking
        // early only means another turn of the loop.
        poll(&connection, 1, int(std::min<milliseconds::rep>(timeout.count(), 60'000)));
    }
}

// Compares the recorded name but asks the server for the process id, so a window that has just
// vanished does not match.
XDisplay::WindowId XDisplay::mappedWindow(const QString &name, qint64 processId) const
{
    for (const auto &[window, windowName] : d->mapped) {
        if (windowName == name && this->processId(window) == processId)
            return window;
    }
    return 0;
}

QStringList XDisplay::namesSeen() const
{
    return d->namesSeen;
}

// Filters the common list rather than reading seen, which is sorted, to keep the order of first
// appearance.
QStringList XDisplay::namesSeen(qint64 processId) const
{
    QStringList names;
    for (const QString &name : std::as_const(d->namesSeen)) {
        if (d->seen.contains({name, processId}))
            names.append(name);
    }
    return names;
}

// Walks the whole tree from the root, depth first, without the record of mapped windows, which
// holds only children of the root.
XDisplay::WindowId XDisplay::clientWindow(const QString &name, qint64 processId) const
{
    std::vector<Window> windows{d->root};
    while (!windows.empty()) {
        const Window window = windows.back();
        windows.pop_back();
        XWindowAttributes attributes{};
        if (window != d->root && d->text(window, XA_WM_NAME) == name
            && d->processId(window) == processId
            && XGetWindowAttributes(d->display, window, &attributes)
            && attributes.map_state == IsViewable)
            return window;
        d->appendChildren(window, windows);
    }
    return 0;
}

bool XDisplay::hasWindowOf(qint64 processId) const
{
    std::vector<Window> windows{d->root};
    while (!windows.empty()) {
        const Window window = windows.back();
        windows.pop_back();
        if (window != d->root && d->processId(window) == processId)
            return true;
        d->appendChildren(window, windows);
    }
    return false;
}

XDisplay::SizeHints XDisplay::normalHints(WindowId window) const
{
    XSizeHints hints{};
    long supplied = 0;
    SizeHints result;
    if (!XGetWMNormalHints(d->display, window, &hints, &supplied))
        return result;
    // The position and size fields are obsolete in Xlib's eyes, but ICCCM keeps them for USPosition
    // and USSize, and window managers read them there.
    result.userPosition = (hints.flags & USPosition) != 0;
    // Copied whatever the flags say; the values count only when the matching flag is set.
    result.position = {hints.x, hints.y};
    result.userSize = (hints.flags & USSize) != 0;
    result.size = {hints.width, hints.height};
    result.northWestGravity
        = (hints.flags & PWinGravity) != 0 && hints.win_gravity == NorthWestGravity;
    return result;
}

QString XDisplay::netWmName(WindowId window) const
{
    return d->text(window, d->netWmName);
}

qint64 XDisplay::processId(WindowId window) const
{
    return d->processId(window);
}

QList<QImage> XDisplay::netWmIcon(WindowId window) const
{
    const Atom netWmIcon = XInternAtom(d->display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    QList<QImage> images;
    // Read whole (a length in 32-bit units that no icon reaches), as CARDINALs: width, height,
    // then the pixels of each image, one after another. Xlib gives each as a long.
    if (XGetWindowProperty(d->display,
                           window,
                           netWmIcon,
                           0,
                           1 << 24,
                           False,
                           XA_CARDINAL,
                           &type,
                           &format,
                           &count,
                           &remaining,
                           &data)
            == Success
        && type == XA_CARDINAL && format == 32 && remaining == 0) {
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        unsigned long at = 0;
        while (count - at >= 2) {
            const unsigned long width = values[at];
            const unsigned long height = values[at + 1];
            at += 2;
            // The last test asks whether all the pixels are there: for 16 x 16, 256 remaining
            // values give 256 / 16 = 16 and pass, 255 give 15 and fail. The zero test must come
            // first, as it guards the division.
            if (width == 0 || height == 0 || width > 1024 || height > 1024
                || (count - at) / width < height) {
                // One bad image discards those already read too.
                images.clear();
                break;
            }
            QImage image(int(width), int(height), QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = QRgb(values[at++]);
            }
            images.append(image);
        }
    }
    if (data)
        XFree(data);
    return images;
}

bool XDisplay::wasMapped(const QString &name, qint64 processId) const
{
    return d->seen.contains({name, processId});
}

// The attributes give a position relative to the parent, which may be a window manager's frame, so
// the window's own origin is translated to the root instead.
QRect XDisplay::geometry(WindowId window) const
{
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(d->display, window, &attributes)
        || !XTranslateCoordinates(d->display, window, d->root, 0, 0, &x, &y, &child))
        return {};
    return {x, y, attributes.width, attributes.height};
}

// Reads the pixels as QRgb, so the image must have a 32-bit format such as grab() returns. The
// limit is tested between rows: with enough at 10, a first row of 40 colours returns 40.
qsizetype XDisplay::distinctColours(const QImage &image, qsizetype enough)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < enough; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        colours.unite(QSet<QRgb>(line, line + image.width()));
    }
    return colours.size();
}

QImage XDisplay::grab(WindowId window) const
{
    const QRect area = geometry(window);
    if (area.isEmpty())
        return {};
    // The server refuses this for a window that is not viewable; ignoreError() lets the refusal
    // come back as null.
    XImage *image
        = XGetImage(d->display, window, 0, 0, area.width(), area.height(), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage result(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(channel(pixel, image->red_mask),
                           channel(pixel, image->green_mask),
                           channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return result;
}

bool XDisplay::sendDeleteWindow(WindowId window)
{
    Atom *protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(d->display, window, &protocols, &count))
        return false;
    const bool takesPart
        = std::find(protocols, protocols + count, d->wmDeleteWindow) != protocols + count;
    XFree(protocols);
    if (!takesPart)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = d->wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(d->wmDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client has selected.
    XSendEvent(d->display, window, False, NoEventMask, &event);
    XFlush(d->display);
    return true;
}

void XDisplay::destroyWindow(WindowId window)
{
    XDestroyWindow(d->display, window);
    XFlush(d->display);
}

// Sets the name and process id before mapping, because an observer may read both as soon as the
// window appears. This object records the window only when waitUntil() next handles events.
XDisplay::WindowId XDisplay::mapWindowNamed(const QString &name)
{
    const Window window
        = XCreateSimpleWindow(d->display, d->root, 0, 0, 100, 100, 0, 0, WhitePixel(d->display, 0));
    const QByteArray utf8 = name.toUtf8();
    Xutf8SetWMProperties(
        d->display, window, utf8.constData(), nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    // Held in an unsigned long because Xlib expects data of format 32 as longs.
    const auto pid = static_cast<unsigned long>(QCoreApplication::applicationPid());
    XChangeProperty(d->display,
                    window,
                    d->netWmPid,
                    XA_CARDINAL,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid),
                    1);
    XMapWindow(d->display, window);
    XSync(d->display, False);
    return window;
}
