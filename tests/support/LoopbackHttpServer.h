#pragma once

#include "ScopedEnvironment.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace vx::test
{
/** A small HTTP/1.1 server on 127.0.0.1 at a port the system picks, for tests of network clients. It logs every
    request it reads and answers each with what the test's script returns; every connection is closed after one
    answer.
    Threads: one thread accepts, each connection is served on a thread of its own and the script runs there; the
    log and the script may be used from any thread. */
class LoopbackHttpServer
{
public:
    struct Request
    {
        juce::String method;
        juce::String target;           ///< path and query as sent
        juce::StringPairArray headers; ///< names compare ignoring case
        juce::MemoryBlock body;

        juce::String getPath() const { return target.upToFirstOccurrenceOf ("?", false, false); }
        juce::String getBodyText() const { return body.toString(); }

        /** The body's "name=value" pairs, decoded, in their order. */
        juce::StringPairArray getFormParameters() const;
    };

    struct Response
    {
        int status = 200;
        juce::String contentType = "application/json";
        juce::MemoryBlock body;
        int delayMs = 0;                ///< waited before the answer, or before closing or hanging
        bool closeWithoutReply = false; ///< the connection is closed and nothing is sent
        bool hang = false;              ///< nothing is sent; the connection stays open until the server stops

        static Response json (const juce::String& text) { return withBody (200, "application/json", text); }
        static Response withBody (int status, const juce::String& contentType, const juce::String& text);
        static Response withBytes (int status, const juce::MemoryBlock& bytes);
        static Response closed (int delayMs = 0);
        static Response hanging();
    };

    using Script = std::function<Response (const Request&)>;

    /** Starts listening; until a script is set every request is answered with 404. */
    LoopbackHttpServer();

    /** Stops accepting, releases hanging connections and waits for every connection thread. */
    ~LoopbackHttpServer();

    bool isListening() const noexcept { return port > 0; }
    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>" */
    juce::String getOrigin() const { return "http://127.0.0.1:" + juce::String (port); }

    void setScript (Script script);

    /** Every request read so far, in arrival order. */
    std::vector<Request> getRequests() const;

    /** Waits until at least count requests have been logged. */
    bool waitForRequests (size_t count, int timeoutMs) const;

    /** Drops the hanging connections and cuts every delay short, now and from then on. */
    void releaseHangingConnections();

    /** A port on 127.0.0.1 on which nothing listens, so connecting is refused. */
    static int findClosedPort();

private:
    class Acceptor;
    class Connection;

    Response answer (const Request& request);
    void log (const Request& request);

    // A proxy named in the environment must not see requests meant for this server.
    ScopedEnvironment noProxy { "no_proxy", "127.0.0.1,localhost" };
    ScopedEnvironment noProxyUpper { "NO_PROXY", "127.0.0.1,localhost" };
    juce::StreamingSocket listener;
    int port = 0;

    mutable juce::CriticalSection lock;
    Script script;
    std::vector<Request> requests;
    juce::WaitableEvent released { true };

    std::unique_ptr<Acceptor> acceptor;

    JUCE_DECLARE_NON_COPYABLE (LoopbackHttpServer)
};
} // namespace vx::test
