#pragma once

#include <string>
#include <sys/types.h>

namespace vx::test
{
/** An X server of the test process's own (Xvfb, 1920 x 1080 at 24 bits), which DISPLAY names for as long as it
    lives, so that no other test's windows, pointer moves or keys reach this one's. The server dies with the process,
    however it ends. */
class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();

    /** Whether the server runs and DISPLAY names it; error() says why not. */
    bool isRunning() const noexcept { return pid > 0; }
    const std::string& error() const noexcept { return reason; }

private:
    /** Starts Xvfb on display number; false when it cannot be tried at all, true when it runs or the number was
        taken. */
    bool start (int number);

    pid_t pid = -1;
    int display = -1;
    std::string reason;
    std::string previousDisplay;

    PrivateXServer (const PrivateXServer&) = delete;
    PrivateXServer& operator= (const PrivateXServer&) = delete;
};
} // namespace vx::test
