// SPDX-License-Identifier: MIT
#include "DisplayProxy.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Relays one X client's connection to a real X server and writes faulty bytes into the server's
// half of the stream when asked. The constructor claims a display number and starts a thread in
// run(), which polls the sockets. Client bytes go straight through, while server bytes gather in
// fromServer until passServerStreamOn() can cut off whole packets. The caller reaches the running
// thread through the atomics requested, stopping and done, and wakes it by writing to the eventfd
// wakeUp. The fields set by breakReply() have no such protection, so they must be set before a
// client connects.
constexpr int firstDisplayNumber = 150;
constexpr int lastDisplayNumber = 400;
constexpr int setupHeaderBytes = 8;
constexpr int packetHeaderBytes = 32;
constexpr quint8 replyType = 1;
constexpr quint8 genericEventType = 35;
constexpr quint32 seedOfTheRandomBytes = 1;
// Long enough for the client to wait for the reply: its requests have all been sent, and it has
// nothing else to do.
constexpr auto hugeReplyDelay = std::chrono::seconds(1);

// Copies instead of casting the pointer, because the bytes may not be aligned for the type.
quint16 read16(const char *bytes)
{
    quint16 value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

quint32 read32(const char *bytes)
{
    quint32 value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The X server's byte order is the client's own here: both run on this machine, and xcb asks
// for its own order.
template<typename T>
void write(QByteArray &packet, int offset, T value)
{
    std::memcpy(packet.data() + offset, &value, sizeof value);
}

// The first byte of sun_path stays zero, which makes the name abstract. Every byte counted in
// length belongs to such a name, so the unused tail must be left out: display 150 has a
// 19-character name, giving the offset of sun_path plus 20.
sockaddr_un abstractAddress(int displayNumber, socklen_t &length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(displayNumber);
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    return address;
}

// Repeats until everything is sent, since one send() may take only part. MSG_NOSIGNAL turns a
// closed peer into a plain failure instead of a SIGPIPE that would end the whole process.
bool sendAll(int socket, const char *bytes, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = send(socket, bytes, size_t(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= sent;
    }
    return true;
}

} // namespace

struct DisplayProxy::Private
{
    int displayNumber = -1;
    QString lockFile;
    int listener = -1;
    int client = -1;
    int server = -1;
    int wakeUp = -1;
    int serverDisplayNumber = -1;
    std::thread thread;
    std::atomic<bool> stopping = false;

    quint32 hugeReplyBytes = 0; // 0: no HugeReply
    int repliesBeforeTheHugeOne = 0;
    // Holds a Fault as a number, or -1 when nothing is asked. There is one slot, so a second
    // request replaces one not yet taken.
    std::atomic<int> requested = -1;
    std::atomic<bool> done = false;

    // The server's stream: what is not yet a whole packet, and where it is.
    QByteArray fromServer;
    bool setupSeen = false;
    bool holding = false; // nothing more of the server's is passed on
    QByteArray hugeReplyHeader;
    std::chrono::steady_clock::time_point hugeReplyDue;
    // Sequence number of the server's latest packet after the setup, which made-up replies carry
    // as theirs.
    quint16 lastSequence = 0;

    void run();
    bool connectClient();
    void closeConnection();
    bool passServerStreamOn();
    bool breakNow(Fault fault);
};

DisplayProxy::DisplayProxy(const QString &serverDisplay)
    : d(std::make_unique<Private>())
{
    bool isNumber = false;
    // Takes what lies between the colon and the screen: ":1.0" gives 1. Text that is no number
    // leaves the thread unstarted, so isListening() is false.
    d->serverDisplayNumber
        = serverDisplay.mid(serverDisplay.indexOf(u':') + 1).section(u'.', 0, 0).toInt(&isNumber);
    if (!isNumber)
        return;
    for (int number = firstDisplayNumber; number <= lastDisplayNumber && d->listener < 0;
         ++number) {
        // As X servers do: a display number is the one whose lock file this process made.
        const QByteArray lock = "/tmp/.X" + QByteArray::number(number) + "-lock";
        // O_EXCL makes the call fail when the file exists, so only one process gets a number. A
        // lock left behind by a dead process also makes the loop move on.
        const int lockDescriptor = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0444);
        if (lockDescriptor < 0)
            continue;
        const QByteArray pid = QByteArray::number(qint64(getpid())).rightJustified(10) + '\n';
        const bool written
            = ::write(lockDescriptor, pid.constData(), size_t(pid.size())) == pid.size();
        ::close(lockDescriptor);
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = abstractAddress(number, length);
        // The address can be taken even though the lock was free. The number is then given up, its
        // lock file removed, and the next one tried.
        if (written && listener >= 0
            && bind(listener, reinterpret_cast<const sockaddr *>(&address), length) == 0
            && listen(listener, 1) == 0) {
            d->listener = listener;
            d->displayNumber = number;
            d->lockFile = QString::fromLocal8Bit(lock);
        } else {
            if (listener >= 0)
                ::close(listener);
            ::unlink(lock.constData());
        }
    }
    d->wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d->listener < 0 || d->wakeUp < 0)
        return;
    // Started last, because run() uses the listener and the eventfd from its first pass.
    d->thread = std::thread([this] { d->run(); });
}

DisplayProxy::~DisplayProxy()
{
    if (d->thread.joinable()) {
        // Set before the wake-up, so that the thread sees it once poll() returns. The join comes
        // before any descriptor is closed, as the thread may still be using them.
        d->stopping = true;
        const quint64 one = 1;
        static_cast<void>(::write(d->wakeUp, &one, sizeof one));
        d->thread.join();
    }
    d->closeConnection();
    for (const int descriptor : {d->listener, d->wakeUp}) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    if (!d->lockFile.isEmpty())
        QFile::remove(d->lockFile);
}

bool DisplayProxy::isListening() const
{
    return d->thread.joinable();
}

QString DisplayProxy::display() const
{
    return u":%1"_s.arg(d->displayNumber);
}

void DisplayProxy::breakReply(int ordinal, quint32 replyBytes)
{
    d->repliesBeforeTheHugeOne = ordinal - 1;
    d->hugeReplyBytes = replyBytes;
}

void DisplayProxy::inject(Fault fault)
{
    // Stored before the wake-up, so that the woken thread finds it.
    d->requested = int(fault);
    const quint64 one = 1;
    static_cast<void>(::write(d->wakeUp, &one, sizeof one));
}

bool DisplayProxy::injected() const
{
    return d->done;
}

bool DisplayProxy::Private::connectClient()
{
    client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return false;
    server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(serverDisplayNumber);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // A client without a server is dropped at once, so elsewhere an open client means an open
    // server too.
    if (server < 0
        || ::connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        closeConnection();
        return false;
    }
    return true;
}

// The -1 left behind matters: poll() skips negative descriptors, and run() watches the listener
// again once client is -1.
void DisplayProxy::Private::closeConnection()
{
    for (int *descriptor : {&client, &server}) {
        if (*descriptor >= 0)
            ::close(*descriptor);
        *descriptor = -1;
    }
}

// Passes on each whole packet the server sent; false when the client cannot be written to.
bool DisplayProxy::Private::passServerStreamOn()
{
    // One read may bring several packets and the start of another. Whole ones are handled in turn,
    // and the rest waits in fromServer for more bytes.
    for (;;) {
        qsizetype length = 0;
        if (!setupSeen) {
            if (fromServer.size() < setupHeaderBytes)
                return true;
            // The length field counts units of 4 bytes after the header: 1000 means 8 + 4000 =
            // 4008 bytes in all.
            length = setupHeaderBytes + qsizetype(read16(fromServer.constData() + 6)) * 4;
        } else {
            if (fromServer.size() < packetHeaderBytes)
                return true;
            const auto type = quint8(fromServer[0]);
            length = packetHeaderBytes;
            // The mask drops the top bit, which marks events sent by another client, so 163 also
            // counts as 35. A length field of 2 makes a packet of 32 + 8 = 40 bytes.
            if (type == replyType || (type & 0x7f) == genericEventType)
                length += qsizetype(read32(fromServer.constData() + 4)) * 4;
        }
        if (fromServer.size() < length)
            return true;
        const bool isReply = setupSeen && quint8(fromServer[0]) == replyType;
        if (setupSeen)
            lastSequence = read16(fromServer.constData() + 2);
        setupSeen = true;
        // The countdown comes last in the condition, so only replies lower it. For ordinal 3 it
        // starts at 2: the first two replies find 2 and 1 and pass, and the third finds 0.
        if (isReply && hugeReplyBytes != 0 && !holding && repliesBeforeTheHugeOne-- == 0) {
            hugeReplyHeader = QByteArray(packetHeaderBytes, '\0');
            hugeReplyHeader[0] = char(replyType);
            write(hugeReplyHeader, 2, lastSequence);
            write(hugeReplyHeader, 4, quint32(hugeReplyBytes / 4));
            holding = true;
            hugeReplyDue = std::chrono::steady_clock::now() + hugeReplyDelay;
        }
        // While holding, packets are still cut off and dropped, the replaced reply among them, so
        // the server's socket keeps being drained.
        if (!holding && !sendAll(client, fromServer.constData(), length))
            return false;
        fromServer.remove(0, length);
    }
}

bool DisplayProxy::Private::breakNow(Fault fault)
{
    QByteArray bytes;
    switch (fault) {
    // Nothing to send here: breakReply() prepares this fault, and run() sets done when its header
    // goes out.
    case Fault::HugeReply:
        return true;
    case Fault::ReplyClaiming2GiB:
        bytes = QByteArray(packetHeaderBytes, '\0');
        bytes[0] = char(replyType);
        write(bytes, 2, lastSequence);
        // The shift is done in 64 bits because 2 GiB does not fit a signed int. The field becomes
        // 536870912 units of 4 bytes.
        write(bytes, 4, quint32((quint64(2) << 30) / 4));
        bytes.append(QByteArray(8192, '\0'));
        break;
    case Fault::RandomBytes: {
        QRandomGenerator random(seedOfTheRandomBytes);
        bytes.resize(4096);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        break;
    }
    }
    done = true;
    return sendAll(client, bytes.constData(), bytes.size());
}

void DisplayProxy::Private::run()
{
    std::array<char, 65536> buffer{};
    while (!stopping) {
        std::array<pollfd, 4> watched{};
        watched[0] = {wakeUp, POLLIN, 0};
        // The listener is watched only while there is no client, so one connection is served at a
        // time.
        watched[1] = {client < 0 ? listener : -1, POLLIN, 0};
        watched[2] = {client, POLLIN, 0};
        watched[3] = {server, POLLIN, 0};
        int timeoutMs = -1;
        if (!hugeReplyHeader.isEmpty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                hugeReplyDue - std::chrono::steady_clock::now());
            // A negative timeout would make poll() wait without end, so a time already past
            // becomes 0.
            timeoutMs = int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        if (poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR)
            return;
        if (!hugeReplyHeader.isEmpty() && std::chrono::steady_clock::now() >= hugeReplyDue) {
            done = sendAll(client, hugeReplyHeader.constData(), hugeReplyHeader.size());
            hugeReplyHeader.clear();
        }
        // Reading sets the eventfd's counter back to zero; otherwise every later poll() would
        // return at once.
        if (watched[0].revents & POLLIN) {
            quint64 count = 0;
            static_cast<void>(::read(wakeUp, &count, sizeof count));
        }
        if (stopping)
            return;
        if ((watched[1].revents & POLLIN) && !connectClient())
            continue;
        if (client < 0)
            continue;
        // Reached only with a client connected, so an earlier request waits for one. Only whole
        // packets have been passed on by now, so the fault starts at a packet boundary.
        const int fault = requested.exchange(-1);
        if (fault >= 0 && !breakNow(Fault(fault))) {
            closeConnection();
            continue;
        }
        // A hang-up is handled by recv() returning 0. For a client accepted in this pass revents
        // is still 0, as poll() was given -1, so its data is read in the next pass.
        if (watched[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = recv(client, buffer.data(), buffer.size(), 0);
            if (got <= 0 || !sendAll(server, buffer.data(), got)) {
                closeConnection();
                continue;
            }
        }
        if (watched[3].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = recv(server, buffer.data(), buffer.size(), 0);
            if (got <= 0) {
                closeConnection();
                continue;
            }
            fromServer.append(buffer.data(), got);
            if (!passServerStreamOn())
                closeConnection();
        }
    }
}
