#include "ClosedLoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vx::test
{
ClosedLoopbackPort::ClosedLoopbackPort()
{
    socketFd = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    // If either call fails, port stays 0 and the destructor still closes the socket.
    if (bind (socketFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 &&
        getsockname (socketFd, reinterpret_cast<sockaddr*> (&address), &length) == 0)
        port = ntohs (address.sin_port);
}

ClosedLoopbackPort::~ClosedLoopbackPort()
{
    if (socketFd >= 0)
        close (socketFd);
}
} // namespace vx::test
