// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

/*!
    What a process is connected to through Unix sockets, as the kernel says it (sock_diag, Linux):
    which server a program is a client of (an X server, a Wayland compositor), whatever the
    program or its libraries say.
*/
namespace SocketPeers {

/*!
    The addresses of the sockets that the Unix sockets \a processId holds are connected to: the
    path a server listens on ("/run/user/1000/wayland-0"), or "@" and the name of an abstract one
    ("@/tmp/.X11-unix/X1"). Empty when the process holds none, or is gone.
*/
QStringList of(qint64 processId);

} // namespace SocketPeers
