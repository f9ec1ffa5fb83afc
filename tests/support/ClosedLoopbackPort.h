#pragma once

namespace vx::test
{
/** A loopback TCP port that is bound for as long as this lives and never listens: a connection to it is refused at
    once, and no other program can take it meanwhile. */
class ClosedLoopbackPort
{
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();

    /** The port, or 0 when none could be bound. */
    int get() const noexcept { return port; }

private:
    int socketFd = -1;
    int port = 0;

    ClosedLoopbackPort (const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator= (const ClosedLoopbackPort&) = delete;
};
} // namespace vx::test
