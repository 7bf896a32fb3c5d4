// SPDX-License-Identifier: MIT
// firstframe: starts a program on an X display and times it from the outside up to the first
// frame its top-level window shows, reads its peak resident memory at that moment, then closes the
// window the way a window manager's close button does and reports how the program exited.
//
// Everything is event-driven (poll on the X connection and on a pidfd of the child), with
// deadlines; nothing sleeps. The result is one line of key=value pairs on stdout; the child's own
// stdout is sent to stderr so that line stays alone. See bench/README.md for what is counted as
// "the first frame" and why.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Has to stay a whole literal: main hands data() to fputs, which reads up to the terminating null
// and ignores the view's length.
constexpr std::string_view usageText
    = "usage: firstframe [options] -- command [argument...]\n"
      "\n"
      "Starts command on the X display, waits for its top-level window to show its first frame,\n"
      "closes the window with WM_DELETE_WINDOW and prints one line:\n"
      "  first_frame_ms=... map_ms=... peak_rss_kib=... [peak_rss_settled_kib=...] close_ms=...\n"
      "  exit=...  [error=...]\n"
      "\n"
      "options:\n"
      "  --title NAME         match the window whose _NET_WM_NAME or WM_NAME is NAME\n"
      "  --pid                match the window whose _NET_WM_PID is the started process\n"
      "                       (the default when --title is not given; both may be given)\n"
      "  --display NAME       X display to use and to give the command (default: $DISPLAY)\n"
      "  --timeout-ms N       give up when no first frame came after N ms (default 10000)\n"
      "  --settle-ms N        after the first frame wait N ms more, then read the peak again\n"
      "  --exit-timeout-ms N  time the program has to exit once asked to close (default 5000)\n"
      "  --verbose            log the X events seen, with times, on stderr\n";

// What the command line asked for. After parseOptions at least one way of matching a window is set
// and command holds at least the program's name.
struct Options
{
    std::string display;
    std::string title;
    bool matchPid = false;
    int timeoutMs = 10000;
    int settleMs = 0;
    int exitTimeoutMs = 5000;
    bool verbose = false;
    // Pointers into argv, not copies, closed by a null pointer: the array execvp expects.
    std::vector<char *> command;
};

// What is known about one top-level window created while the program runs.
struct Tracked
{
    Damage damage = 0;
    bool mapped = false;
    // Set once everything the server itself draws when mapping the window is behind us: on the
    // first Expose after MapNotify, or at once when the window was already mapped before we
    // selected its events (then neither that Expose nor the server's drawing reached us).
    bool exposed = false;
    // Result of the last updateMatch(); unmapping the window leaves it as it is.
    bool matched = false;
};

// A value left empty was never measured and is printed as NA. An empty error means the measurement
// went through to the end.
struct Result
{
    std::optional<double> mapMs;
    std::optional<double> firstFrameMs;
    std::optional<long> peakRssKib;
    std::optional<long> settledRssKib;
    std::optional<double> closeMs;
    std::string exit = "NA";
    std::string error;
};

// Takes the whole text as a decimal number from 0 up: "250" gives 250, while "", "-5", "+5",
// "10ms" and a number too large for int give nothing.
std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<Options> parseOptions(int argc, char **argv)
{
    Options options;
    int i = 1;
    // Steps i onto the value, so the loop's own ++i then moves past it: with --settle-ms at 3, the
    // value is read from 4 and parsing goes on at 5.
    auto intValue = [&](int &target) {
        if (i + 1 >= argc)
            return false;
        const auto value = parseInt(argv[++i]);
        if (!value)
            return false;
        target = *value;
        return true;
    };
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Words after "--" belong to the command, even those that look like options here.
        if (arg == "--") {
            ++i;
            break;
        }
        // As the last argument --title has no value, so it fails this test, reaches the final else
        // and the command line is rejected. The same goes for --display.
        if (arg == "--title" && i + 1 < argc) {
            options.title = argv[++i];
        } else if (arg == "--display" && i + 1 < argc) {
            options.display = argv[++i];
        } else if (arg == "--pid") {
            options.matchPid = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--timeout-ms") {
            if (!intValue(options.timeoutMs))
                return std::nullopt;
        } else if (arg == "--settle-ms") {
            if (!intValue(options.settleMs))
                return std::nullopt;
        } else if (arg == "--exit-timeout-ms") {
            if (!intValue(options.exitTimeoutMs))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    for (; i < argc; ++i)
        options.command.push_back(argv[i]);
    // Also catches a command line without "--": the loop has then used up the arguments and
    // nothing is left for the command. The null pointer may only be added after this test.
    if (options.command.empty())
        return std::nullopt;
    options.command.push_back(nullptr);
    // An empty title counts as none given. Without this default updateMatch() would have no
    // criterion left and accept any window.
    if (options.title.empty())
        options.matchPid = true;
    return options;
}

// VmHWM, the peak resident set size, of a process in KiB.
std::optional<long> peakRssKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // For "VmHWM:   51200 kB" strtol starts after the six characters of the label, skips the
        // blanks and stops before the unit: 51200. A process that has already ended has no such
        // line, which gives an empty result.
        if (line.starts_with("VmHWM:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

// Replaces Xlib's default handler, which would end this program on the first such error. Failures
// are noticed from the return values of the calls instead.
int ignoreXError(Display *, XErrorEvent *)
{
    // Windows come and go while we look at them (BadWindow, BadDamage): nothing to do about it.
    return 0;
}

// One measurement: init() once, then run() once. handle() turns X events into changes of m_windows
// and m_result, and the conditions given to waitFor() look at that state. The display and the
// options are only borrowed and must outlive the object.
class FirstFrame
{
public:
    FirstFrame(Display *display, const Options &options)
        : m_display(display)
        , m_options(options)
        , m_root(DefaultRootWindow(display))
        , m_netWmPid(XInternAtom(display, "_NET_WM_PID", False))
        , m_netWmName(XInternAtom(display, "_NET_WM_NAME", False))
        , m_utf8String(XInternAtom(display, "UTF8_STRING", False))
        , m_wmProtocols(XInternAtom(display, "WM_PROTOCOLS", False))
        , m_wmDeleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False))
    {}

    bool init(std::string &error);
    Result run();

private:
    double msSinceStart() const
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
    }
    void log(const char *what, Window window) const;
    void track(Window window);
    void updateMatch(Window window, Tracked &tracked);
    // The bytes of a window property of the given type and format, if the window has it so.
    std::optional<std::string> propertyBytes(
        Window window, Atom property, Atom wantedType, int wantedFormat, long length) const;
    std::optional<std::string> windowName(Window window) const;
    std::optional<long> windowPid(Window window) const;
    bool supportsDelete(Window window) const;
    void handle(const XEvent &event);
    void drainEvents();
    // Handles X events and the child's exit until done() holds (true) or deadline passed (false).
    template<typename Done>
    bool waitFor(Done done, Clock::time_point deadline);
    void reap(int flags);
    void closeWindow();

    Display *m_display;
    const Options &m_options;
    Window m_root;
    Atom m_netWmPid;
    Atom m_netWmName;
    Atom m_utf8String;
    Atom m_wmProtocols;
    Atom m_wmDeleteWindow;
    // The server assigns extension event numbers at run time, so damage events are recognised by
    // this base plus XDamageNotify and cannot be a case label.
    int m_damageEventBase = 0;
    std::map<Window, Tracked> m_windows;
    Window m_window = 0; // the program's window once matched and mapped
    pid_t m_pid = -1;
    // Becomes readable when the child ends, which lets one poll() wait for the child and the X
    // connection together.
    int m_pidfd = -1;
    // Set by reap() alone. From then on the process id is given back to the system and must not be
    // signalled.
    bool m_exited = false;
    Clock::time_point m_start;
    Result m_result;
};

bool FirstFrame::init(std::string &error)
{
    int errorBase = 0;
    int major = 1;
    int minor = 1;
    // The version calls are more than a check: a client has to announce its version before it uses
    // either extension.
    if (!XDamageQueryExtension(m_display, &m_damageEventBase, &errorBase)
        || !XDamageQueryVersion(m_display, &major, &minor)) {
        error = "no-damage-extension";
        return false;
    }
    int fixesEventBase = 0;
    // Damage regions are XFixes regions, which came with version 2 of that extension.
    major = 2;
    minor = 0;
    if (!XFixesQueryExtension(m_display, &fixesEventBase, &errorBase)
        || !XFixesQueryVersion(m_display, &major, &minor)) {
        error = "no-xfixes-extension";
        return false;
    }
    XSetErrorHandler(ignoreXError);
    // Reports the creation of windows directly below the root, which is where top-level windows
    // start out.
    XSelectInput(m_display, m_root, SubstructureNotifyMask);
    // Makes sure the server has acted on the selection before run() starts the program; otherwise
    // a quickly created window could go unreported.
    XSync(m_display, False);
    return true;
}

void FirstFrame::log(const char *what, Window window) const
{
    if (m_options.verbose)
        std::fprintf(stderr, "firstframe: %9.3f ms %s 0x%lx\n", msSinceStart(), what, window);
}

void FirstFrame::track(Window window)
{
    // Select the window's events and start its damage accounting atomically with reading its
    // state, so that we know which side of its mapping we started watching on.
    XGrabServer(m_display);
    // Selected on the window itself, so its events keep coming when a window manager moves it into
    // a frame and it is no longer a child of the root.
    XSelectInput(m_display, window, StructureNotifyMask | PropertyChangeMask | ExposureMask);
    // This level reports only the change from no damage to some, so handle() has to empty the
    // region after each event to hear of the next drawing.
    const Damage damage = XDamageCreate(m_display, window, XDamageReportNonEmpty);
    XWindowAttributes attributes{};
    const Status alive = XGetWindowAttributes(m_display, window, &attributes);
    XUngrabServer(m_display);
    // The window was destroyed before its CreateNotify was handled. Without an entry in m_windows
    // its remaining events are ignored.
    if (!alive)
        return;
    Tracked &tracked = m_windows[window];
    tracked.damage = damage;
    tracked.mapped = attributes.map_state != IsUnmapped;
    tracked.exposed = tracked.mapped;
    log(tracked.mapped ? "tracking (already mapped)" : "tracking", window);
    // The title or process id may have been set before PropertyChangeMask was selected, and no
    // event would tell of that.
    updateMatch(window, tracked);
}

// length counts units of 32 bits, whatever the format: 1024 allows a name of 4096 bytes, and
// anything beyond is cut off.
std::optional<std::string> FirstFrame::propertyBytes(
    Window window, Atom property, Atom wantedType, int wantedFormat, long length) const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(m_display,
                           window,
                           property,
                           0,
                           length,
                           False,
                           wantedType,
                           &type,
                           &format,
                           &count,
                           &after,
                           &data)
            != Success
        || !data)
        return std::nullopt;
    // Xlib hands format 32 over as longs.
    const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
    // One item of format 32 thus gives 8 bytes where long has 8, although the property itself
    // holds 4.
    std::string bytes(reinterpret_cast<const char *>(data), count * unit);
    XFree(data);
    // Tested after the copy and XFree so that a property of the wrong type releases its memory
    // too.
    if (type != wantedType || format != wantedFormat)
        return std::nullopt;
    return bytes;
}

// Prefers the UTF-8 name and falls back to WM_NAME, whose bytes are taken as they are, without
// converting their encoding.
std::optional<std::string> FirstFrame::windowName(Window window) const
{
    if (auto name = propertyBytes(window, m_netWmName, m_utf8String, 8, 1024))
        return name;
    XTextProperty text{};
    if (XGetWMName(m_display, window, &text) && text.value) {
        std::string name(reinterpret_cast<const char *>(text.value), text.nitems);
        XFree(text.value);
        return name;
    }
    return std::nullopt;
}

std::optional<long> FirstFrame::windowPid(Window window) const
{
    const auto bytes = propertyBytes(window, m_netWmPid, XA_CARDINAL, 32, 1);
    if (!bytes || bytes->size() != sizeof(long))
        return std::nullopt;
    long pid = 0;
    // Copied because the string's buffer holds plain bytes, not a long object.
    std::memcpy(&pid, bytes->data(), sizeof pid);
    return pid;
}

// WM_DELETE_WINDOW is a protocol that windows opt into; one that does not list it cannot be
// expected to react to the message.
bool FirstFrame::supportsDelete(Window window) const
{
    Atom *protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(m_display, window, &protocols, &count))
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || protocols[i] == m_wmDeleteWindow;
    XFree(protocols);
    return found;
}

void FirstFrame::updateMatch(Window window, Tracked &tracked)
{
    bool matched = true;
    // A window without a name compares unequal to the title, so it does not match until a
    // PropertyNotify brings one. When both criteria are in use, both must hold.
    if (!m_options.title.empty())
        matched = windowName(window) == m_options.title;
    // m_pid is the process run() started. A window opened by another process, such as one the
    // command launches, has a different id and needs --title alone.
    if (matched && m_options.matchPid)
        matched = windowPid(window) == static_cast<long>(m_pid);
    if (matched != tracked.matched)
        log(matched ? "matches" : "no longer matches", window);
    tracked.matched = matched;
}

void FirstFrame::handle(const XEvent &event)
{
    if (event.type == m_damageEventBase + XDamageNotify) {
        const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
        // Empty the damage region so that the next drawing is reported again.
        XDamageSubtract(m_display, damage.damage, None, None);
        // Damage can still be queued for a window whose DestroyNotify was already handled.
        const auto found = m_windows.find(damage.drawable);
        if (found == m_windows.end())
            return;
        const Tracked &tracked = found->second;
        if (m_options.verbose)
            std::fprintf(stderr,
                         "firstframe: %9.3f ms damage 0x%lx %dx%d+%d+%d%s\n",
                         msSinceStart(),
                         damage.drawable,
                         damage.area.width,
                         damage.area.height,
                         damage.area.x,
                         damage.area.y,
                         tracked.exposed ? "" : " (before the first expose: not counted)");
        // Only the first drawing that meets all conditions counts. With damage at 80 ms, the first
        // Expose at 90 and more damage at 95 and 110, the result is 95.
        if (tracked.matched && tracked.mapped && tracked.exposed && !m_result.firstFrameMs) {
            // The time is taken before /proc is read, so that reading is not part of it.
            m_result.firstFrameMs = msSinceStart();
            m_result.peakRssKib = peakRssKib(m_pid);
            m_window = damage.drawable;
        }
        return;
    }
    switch (event.type) {
    case CreateNotify:
        // Override-redirect windows, such as menus and tooltips, bypass the window manager and are
        // not the program's main window.
        if (event.xcreatewindow.parent == m_root && !event.xcreatewindow.override_redirect)
            track(event.xcreatewindow.window);
        break;
    case DestroyNotify:
        // The event can arrive twice, through the root's selection and the window's own; the
        // second time erase() finds nothing.
        if (m_windows.erase(event.xdestroywindow.window) > 0)
            log("destroyed", event.xdestroywindow.window);
        break;
    case PropertyNotify:
        if (const auto found = m_windows.find(event.xproperty.window); found != m_windows.end()) {
            const Atom atom = event.xproperty.atom;
            if (atom == XA_WM_NAME || atom == m_netWmName || atom == m_netWmPid)
                updateMatch(found->first, found->second);
        }
        break;
    case MapNotify:
        // The mapped test also drops the second copy of this event, which comes through the root's
        // selection.
        if (const auto found = m_windows.find(event.xmap.window);
            found != m_windows.end() && !found->second.mapped) {
            // Taken before updateMatch(), whose property requests wait for the server's replies
            // and would add to the time.
            const double mappedMs = msSinceStart();
            log("mapped", found->first);
            found->second.mapped = true;
            updateMatch(found->first, found->second);
            if (found->second.matched && !m_result.mapMs)
                m_result.mapMs = mappedMs;
        }
        break;
    case UnmapNotify:
        // A later mapping makes the server draw again, so the window has to wait for a new first
        // Expose before its damage counts.
        if (const auto found = m_windows.find(event.xunmap.window); found != m_windows.end()) {
            found->second.mapped = false;
            found->second.exposed = false;
        }
        break;
    case Expose:
        if (const auto found = m_windows.find(event.xexpose.window);
            found != m_windows.end() && found->second.mapped && !found->second.exposed) {
            log("first expose", found->first);
            found->second.exposed = true;
        }
        break;
    default:
        break;
    }
}

void FirstFrame::drainEvents()
{
    // XPending sends out buffered requests and counts the events that can be read without
    // blocking. The queue must be empty before poll(): events Xlib has already read no longer make
    // the connection readable.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        handle(event);
    }
}

// done() is tested after the events are handled and before the deadline, so what has arrived by
// then still counts. A failing poll() also gives false, with the error set; run() and
// closeWindow() look at the state afterwards, not at the returned value.
template<typename Done>
bool FirstFrame::waitFor(Done done, Clock::time_point deadline)
{
    for (;;) {
        drainEvents();
        if (done())
            return true;
        // Rounded up: with 0.3 ms left, poll() waits 1 ms, where rounding down would give 0 and
        // end the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_pidfd, POLLIN, 0}};
        // The pidfd stays readable once the child has ended and would make poll() return at once
        // each time, so it is then left out.
        const int ready = poll(fds, m_exited ? 1 : 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            m_result.error = "poll-failed";
            return false;
        }
        // Does not block: a readable pidfd means the child has already ended.
        if (!m_exited && (fds[1].revents & POLLIN))
            reap(0);
    }
}

// With flags 0 this waits until the child ends, so callers use it after the child has ended, is
// about to exit or was sent SIGKILL. An exit code of 3 is recorded as "3", an end by SIGTERM as
// "signal15".
void FirstFrame::reap(int flags)
{
    int status = 0;
    if (waitpid(m_pid, &status, flags) != m_pid)
        return;
    m_exited = true;
    if (WIFEXITED(status))
        m_result.exit = std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        m_result.exit = "signal" + std::to_string(WTERMSIG(status));
}

void FirstFrame::closeWindow()
{
    const auto asked = Clock::now();
    if (m_window && supportsDelete(m_window)) {
        // What a window manager sends when its close button is clicked.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = m_wmProtocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(m_wmDeleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected.
        XSendEvent(m_display, m_window, False, NoEventMask, &event);
        XFlush(m_display);
    } else {
        if (m_result.error.empty())
            m_result.error = "no-wm-delete-window";
        // The program is still asked to end, so the close time and exit status below are recorded
        // in this case too.
        kill(m_pid, SIGTERM);
    }
    const auto deadline = asked + std::chrono::milliseconds(m_options.exitTimeoutMs);
    waitFor([this] { return m_exited; }, deadline);
    if (!m_exited) {
        if (m_result.error.empty())
            m_result.error = "no-exit-after-close";
        // SIGKILL cannot be caught, so the blocking reap() returns. The close time stays empty, as
        // the program did not close by itself.
        kill(m_pid, SIGKILL);
        reap(0);
        return;
    }
    m_result.closeMs = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
}

// Starts the program, waits for its first frame, lets it settle if asked, then closes it. Each
// return after a successful fork comes after an attempt to collect the child, so m_result.exit can
// be reported for failures as well.
Result FirstFrame::run()
{
    int execPipe[2];
    // Tells whether execvp worked. Success closes the child's write end through O_CLOEXEC and the
    // parent reads end of file; on failure the child writes errno into it.
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        m_result.error = "pipe-failed";
        return m_result;
    }
    // Taken before fork(), so creating the process and loading the program are part of the
    // reported times.
    m_start = Clock::now();
    m_pid = fork();
    if (m_pid == 0) {
        // Has the kernel kill the program if this one dies first, so no window is left behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(m_options.command[0], m_options.command.data());
        const int error = errno;
        [[maybe_unused]] const auto written = write(execPipe[1], &error, sizeof error);
        // Unlike exit(), this neither runs the exit handlers nor flushes the stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // As long as the parent held a write end itself, the read() below would never see end of file.
    close(execPipe[1]);
    if (m_pid < 0) {
        close(execPipe[0]);
        m_result.error = "fork-failed";
        return m_result;
    }
    int execError = 0;
    const bool execFailed = read(execPipe[0], &execError, sizeof execError) > 0;
    close(execPipe[0]);
    if (execFailed) {
        reap(0);
        m_result.error = std::string("exec-failed:") + std::strerror(execError);
        return m_result;
    }
    // Through syscall(): glibc 2.36's <sys/pidfd.h> lacks the C linkage C++ needs.
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    if (m_pidfd < 0) {
        kill(m_pid, SIGKILL);
        reap(0);
        m_result.error = "pidfd-failed";
        return m_result;
    }

    // Counted from the start of the program, not from here, as the times in the result are.
    const auto frameDeadline = m_start + std::chrono::milliseconds(m_options.timeoutMs);
    // Also ends when the child exits or polling fails, as no frame can be expected after that.
    waitFor([this] { return m_result.firstFrameMs || m_exited || !m_result.error.empty(); },
            frameDeadline);
    if (!m_result.firstFrameMs) {
        if (m_result.error.empty())
            m_result.error = m_exited ? "exited-before-first-frame" : "timeout";
        if (!m_exited) {
            kill(m_pid, SIGKILL);
            reap(0);
        }
        close(m_pidfd);
        return m_result;
    }

    if (m_options.settleMs > 0) {
        const auto settled = Clock::now() + std::chrono::milliseconds(m_options.settleMs);
        // Has no success condition: it normally lasts the full settle time and keeps handling
        // events meanwhile.
        waitFor([this] { return m_exited || !m_result.error.empty(); }, settled);
        if (!m_exited)
            m_result.settledRssKib = peakRssKib(m_pid);
    }
    if (m_exited) {
        if (m_result.error.empty())
            m_result.error = "exited-before-close";
    } else {
        closeWindow();
    }
    close(m_pidfd);
    return m_result;
}

// settled says whether --settle-ms was given, not whether a value exists: if the program ended
// while settling, the key is still printed, with NA.
void printResult(const Result &result, bool settled)
{
    auto ms = [](const std::optional<double> &value) {
        if (!value)
            return std::string("NA");
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", *value);
        return std::string(text);
    };
    auto kib = [](const std::optional<long> &value) {
        return value ? std::to_string(*value) : std::string("NA");
    };
    std::string line = "first_frame_ms=" + ms(result.firstFrameMs) + " map_ms=" + ms(result.mapMs)
                       + " peak_rss_kib=" + kib(result.peakRssKib);
    if (settled)
        line += " peak_rss_settled_kib=" + kib(result.settledRssKib);
    line += " close_ms=" + ms(result.closeMs) + " exit=" + result.exit;
    // Comes last because its text can contain spaces, as in "exec-failed:No such file or
    // directory".
    if (!result.error.empty())
        line += " error=" + result.error;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

// Returns 0 if the measurement succeeded and the program exited with 0, 1 if either failed, and 2
// for a wrong command line.
int main(int argc, char **argv)
{
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(usageText.data(), stderr);
        return 2;
    }
    // Set in the environment before XOpenDisplay(nullptr) reads it; the started program inherits
    // it and so uses the same display.
    if (!options->display.empty())
        setenv("DISPLAY", options->display.c_str(), 1);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        Result result;
        result.error = "cannot-open-display";
        printResult(result, options->settleMs > 0);
        return 1;
    }
    // The started program must not inherit our connection.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    FirstFrame firstFrame(display, *options);
    Result result;
    // If init() fails, its error is already in result and the other values are printed as NA.
    if (firstFrame.init(result.error))
        result = firstFrame.run();
    XCloseDisplay(display);
    printResult(result, options->settleMs > 0);
    return result.error.empty() && result.exit == "0" ? 0 : 1;
}
