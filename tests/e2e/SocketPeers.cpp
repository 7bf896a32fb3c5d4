// SPDX-License-Identifier: MIT
#include "SocketPeers.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <array>
#include <cstring>
#include <map>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The inodes of the sockets among the open files of processId (links to "socket:[1234]").
QSet<quint32> socketsOf(qint64 processId)
{
    QSet<quint32> inodes;
    const QDir descriptors(u"/proc/%1/fd"_s.arg(processId));
    // The links point to no existing path, and QDir lists such links only with QDir::System.
    for (const QString &descriptor : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray path = QFile::encodeName(descriptors.filePath(descriptor));
        std::array<char, 64> target{};
        const ssize_t length = readlink(path.constData(), target.data(), target.size() - 1);
        // readlink() adds no closing zero, so the length is passed along. A failure, such as a
        // descriptor closed since the listing, gives an empty name that matches nothing.
        const QByteArray name(target.data(), length > 0 ? length : 0);
        // Drops the 8 characters before the number and the bracket after it: "socket:[1234]" has
        // 13 characters, so 4 are kept.
        if (name.startsWith("socket:[") && name.endsWith(']'))
            inodes.insert(name.mid(8, name.size() - 9).toUInt());
    }
    return inodes;
}

struct Socket
{
    QString address; // empty when unbound
    // Stays 0 when the kernel reports no peer, as for a listening socket.
    quint32 peer = 0;
};

// Every Unix socket of this network namespace, by inode: its address and its peer's inode.
std::map<quint32, Socket> unixSockets()
{
    std::map<quint32, Socket> sockets;
    const int netlink = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (netlink < 0)
        return sockets;
    struct
    {
        nlmsghdr header;
        unix_diag_req request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // NLM_F_DUMP asks for all matching sockets instead of one; the answer may take several
    // datagrams and ends with NLMSG_DONE.
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_UNIX;
    // One bit for each state, all set, so that no socket is left out for its state.
    query.request.udiag_states = ~0U;
    query.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER;
    if (send(netlink, &query, sizeof query, 0) != ssize_t(sizeof query)) {
        close(netlink);
        return sockets;
    }
    // Aligned because the bytes are read in place as nlmsghdr.
    alignas(nlmsghdr) std::array<char, 32768> buffer{};
    for (bool done = false; !done;) {
        const ssize_t received = recv(netlink, buffer.data(), buffer.size(), 0);
        if (received <= 0)
            break;
        auto length = static_cast<unsigned int>(received);
        for (auto *header = reinterpret_cast<nlmsghdr *>(buffer.data()); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            // An error ends the loop like the normal end does, and the sockets gathered so far are
            // returned.
            if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            const auto *message = static_cast<const unix_diag_msg *>(NLMSG_DATA(header));
            // Creates the entry even if no attributes follow, so an unbound socket without a peer
            // is still in the map.
            Socket &entry = sockets[message->udiag_ino];
            // What remains after the netlink header and the fixed part is attributes: a 40-byte
            // message less 16 and 16 leaves 8, enough for one peer inode with its attribute
            // header.
            int attributesLength = int(header->nlmsg_len - NLMSG_LENGTH(sizeof *message));
            for (auto *attribute
                 = reinterpret_cast<rtattr *>(const_cast<unix_diag_msg *>(message) + 1);
                 RTA_OK(attribute, attributesLength);
                 attribute = RTA_NEXT(attribute, attributesLength)) {
                const auto *data = static_cast<const char *>(RTA_DATA(attribute));
                const auto size = qsizetype(RTA_PAYLOAD(attribute));
                if (attribute->rta_type == UNIX_DIAG_NAME && size > 0) {
                    // An abstract name begins with a zero byte, and may hold more of them.
                    entry.address = data[0] == '\0'
                                        ? u'@' + QString::fromLocal8Bit(data + 1, size - 1)
                                        : QString::fromLocal8Bit(data, qstrnlen(data, size));
                } else if (attribute->rta_type == UNIX_DIAG_PEER
                           && size >= qsizetype(sizeof(quint32))) {
                    std::memcpy(&entry.peer, data, sizeof entry.peer);
                }
            }
        }
    }
    close(netlink);
    return sockets;
}

} // namespace

namespace SocketPeers {

// Goes from each socket of the process to its peer's inode, then to that peer's address. The peer
// is the one looked up because a connecting socket is usually unbound, while an accepted one
// carries its listener's address. Two connections to the same address list it twice, and the order
// is that of a QSet, so callers cannot rely on it.
QStringList of(qint64 processId)
{
    const QSet<quint32> own = socketsOf(processId);
    if (own.isEmpty())
        return {};
    const std::map<quint32, Socket> sockets = unixSockets();
    QStringList peers;
    for (const quint32 inode : own) {
        const auto socket = sockets.find(inode);
        // Sockets of other families, such as TCP, are among the process's inodes but not in the
        // map, and are passed over here.
        if (socket == sockets.end() || socket->second.peer == 0)
            continue;
        const auto peer = sockets.find(socket->second.peer);
        if (peer != sockets.end() && !peer->second.address.isEmpty())
            peers.append(peer->second.address);
    }
    return peers;
}

} // namespace SocketPeers
