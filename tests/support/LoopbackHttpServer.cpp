/*
 * Serves scripted HTTP answers over loopback sockets: an acceptor thread polls the listener and
 * hands each client to a connection thread, which reads one request, logs it, asks the script for
 * a response, acts on it and closes the socket. The log and the script are shared under one lock,
 * while the released event cuts delays short and ends hanging answers. Requests are logged before
 * they are answered, so a test can wait for one whose answer is still held back.
 */
#include "LoopbackHttpServer.h"

#include <cstdlib>
#include <cstring>

namespace vx::test
{
namespace
{
constexpr size_t maximumHeadBytes = 64 * 1024;
constexpr size_t maximumBodyBytes = 16 * 1024 * 1024;
constexpr int requestReadTimeoutMs = 10000;

// One write may take only part of the data, so this loops until nothing is left: 150000 bytes go
// out as 65536, 65536 and 18928 when each write takes its whole chunk. An empty body succeeds
// without a write.
bool sendAll (juce::StreamingSocket& socket, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto sent = socket.write (bytes, (int) juce::jmin (size, (size_t) 65536));
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= (size_t) sent;
    }
    return true;
}

juce::String reasonFor (int status)
{
    switch (status)
    {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        // Other codes get a placeholder phrase, so 503 is sent as "503 Status"; the number carries
        // the meaning.
        default:
            return "Status";
    }
}
} // namespace

juce::StringPairArray LoopbackHttpServer::Request::getFormParameters() const
{
    juce::StringPairArray result;
    // Pairs are split before decoding, so an escaped "&" stays inside its value: "a=1&b=x%26y"
    // gives a = "1" and b = "x&y". A repeated name keeps its last value.
    for (const auto& pair : juce::StringArray::fromTokens (getBodyText(), "&", {}))
        if (pair.isNotEmpty())
            result.set (juce::URL::removeEscapeChars (pair.upToFirstOccurrenceOf ("=", false, false)),
                        juce::URL::removeEscapeChars (pair.fromFirstOccurrenceOf ("=", false, false)));
    return result;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::withBody (int status, const juce::String& contentType,
                                                                     const juce::String& text)
{
    Response r;
    r.status = status;
    r.contentType = contentType;
    // The size is in UTF-8 bytes without the terminating null, as Content-Length needs: "é" counts
    // as 2.
    r.body = juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::withBytes (int status, const juce::MemoryBlock& bytes)
{
    Response r;
    r.status = status;
    r.contentType = "application/octet-stream";
    r.body = bytes;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::closed (int delayMs)
{
    Response r;
    r.closeWithoutReply = true;
    r.delayMs = delayMs;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::hanging()
{
    Response r;
    r.hang = true;
    return r;
}

class LoopbackHttpServer::Connection : public juce::Thread
{
public:
    Connection (LoopbackHttpServer& s, std::unique_ptr<juce::StreamingSocket> c)
        : juce::Thread ("loopback http connection")
        , server (s)
        , socket (std::move (c))
    {
    }

    ~Connection() override
    {
        // The thread must have ended before the socket it reads and writes is closed and
        // destroyed.
        stopThread (10000);
        socket->close();
    }

    void run() override
    {
        Request request;
        if (readRequest (request))
        {
            server.log (request);
            respond (server.answer (request));
        }
        socket->close();
    }

private:
    /** Reads up to the next byte; false on timeout, a closed peer or a stop. */
    bool readSome (juce::MemoryBlock& into)
    {
        // The deadline starts afresh with each call, so it limits the wait for the next chunk, not
        // for the whole request.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) requestReadTimeoutMs;
        while (! threadShouldExit() && juce::Time::getMillisecondCounter() < end)
        {
            const auto ready = socket->waitUntilReady (true, 50);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;

            char buffer[4096];
            const auto got = socket->read (buffer, (int) sizeof (buffer), false);
            if (got <= 0)
                return false;
            into.append (buffer, (size_t) got);
            return true;
        }
        return false;
    }

    static int findHeadEnd (const juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const char*> (data.getData());
        // Adding 4 to i, rather than subtracting it from the unsigned size, keeps the test right
        // for fewer than four bytes.
        for (size_t i = 0; i + 4 <= data.getSize(); ++i)
            if (std::memcmp (bytes + i, "\r\n\r\n", 4) == 0)
                return (int) i;
        return -1;
    }

    bool readRequest (Request& request)
    {
        juce::MemoryBlock data;
        int headEnd = -1;
        while (headEnd < 0)
        {
            if (data.getSize() > maximumHeadBytes || ! readSome (data))
                return false;
            // All the data is searched again after each read, so a blank line split between two
            // reads is still found.
            headEnd = findHeadEnd (data);
        }

        const auto head = juce::String::fromUTF8 (static_cast<const char*> (data.getData()), headEnd);
        auto lines = juce::StringArray::fromLines (head);
        auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
        if (requestLine.size() < 2)
            return false;
        request.method = requestLine[0];
        request.target = requestLine[1];
        for (int i = 1; i < lines.size(); ++i)
            if (lines[i].containsChar (':'))
                request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                     lines[i].fromFirstOccurrenceOf (":", false, false).trim());

        // A missing header gives 0 and thus an empty body; a negative value turns into a huge
        // size_t and is refused below.
        const auto length = (size_t) request.headers["Content-Length"].getLargeIntValue();
        if (length > maximumBodyBytes)
            return false;
        // Such a client may hold its body back until it sees this interim reply, so it has to go
        // out before the body is awaited.
        if (request.headers["Expect"].equalsIgnoreCase ("100-continue"))
        {
            const juce::String goOn ("HTTP/1.1 100 Continue\r\n\r\n");
            if (! sendAll (*socket, goOn.toRawUTF8(), goOn.getNumBytesAsUTF8()))
                return false;
        }

        // The last read may have run past the head: with headEnd 120 and 300 bytes read, the body
        // starts with the 176 bytes from offset 124.
        juce::MemoryBlock body (static_cast<const char*> (data.getData()) + headEnd + 4,
                                data.getSize() - (size_t) headEnd - 4);
        while (body.getSize() < length)
            if (! readSome (body))
                return false;
        body.setSize (length);
        // Swapped, not copied: the toolkit copies an empty block with a null pointer.
        request.body.swapWith (body);
        return true;
    }

    void respond (const Response& response)
    {
        // Stopping the thread does not end this wait, but signalling released does. The delay
        // comes first for every kind of response, and hang takes precedence over
        // closeWithoutReply.
        if (response.delayMs > 0)
            server.released.wait (response.delayMs);

        if (response.hang)
        {
            while (! threadShouldExit() && ! server.released.wait (50))
            {
            }
            return;
        }
        if (response.closeWithoutReply)
            return;

        juce::String head;
        head << "HTTP/1.1 " << response.status << " " << reasonFor (response.status) << "\r\n"
             << "Content-Type: " << response.contentType << "\r\n"
             << "Content-Length: " << (juce::int64) response.body.getSize() << "\r\n"
             << "Connection: close\r\n\r\n";
        if (sendAll (*socket, head.toRawUTF8(), head.getNumBytesAsUTF8()))
            sendAll (*socket, response.body.getData(), response.body.getSize());
    }

    LoopbackHttpServer& server;
    std::unique_ptr<juce::StreamingSocket> socket;
};

class LoopbackHttpServer::Acceptor : public juce::Thread
{
public:
    explicit Acceptor (LoopbackHttpServer& s)
        : juce::Thread ("loopback http acceptor")
        , server (s)
    {
    }

    ~Acceptor() override
    {
        // Once the acceptor has ended, nothing else touches connections. All of them are told to
        // stop before clear() joins them one by one, so they wind down together.
        stopThread (10000);
        for (auto* c : connections)
            c->signalThreadShouldExit();
        connections.clear();
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            // Polling keeps a stop from depending on accept() being interrupted.
            if (server.listener.waitUntilReady (true, 50) <= 0)
                continue;
            std::unique_ptr<juce::StreamingSocket> client (server.listener.waitForNextConnection());
            if (client == nullptr)
                continue;

            // Finished connections are deleted when the next client arrives; going backwards keeps
            // the remaining indices valid after a removal.
            for (int i = connections.size(); --i >= 0;)
                if (! connections[i]->isThreadRunning())
                    connections.remove (i);
            connections.add (new Connection (server, std::move (client)))->startThread();
        }
    }

private:
    LoopbackHttpServer& server;
    juce::OwnedArray<Connection> connections;
};

LoopbackHttpServer::LoopbackHttpServer()
{
    if (listener.createListener (0, "127.0.0.1"))
        port = listener.getBoundPort();
    acceptor = std::make_unique<Acceptor> (*this);
    acceptor->startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Signalled first, because a connection sitting out a long delay could otherwise outlast the
    // time its thread is given to stop. The listener is closed last, since the acceptor polls it
    // until it is joined.
    released.signal();
    acceptor.reset();
    listener.close();
}

void LoopbackHttpServer::setScript (Script newScript)
{
    const juce::ScopedLock sl (lock);
    script = std::move (newScript);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

// The count is checked before the clock, so requests already logged succeed even with a timeout of
// 0.
bool LoopbackHttpServer::waitForRequests (size_t count, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (getRequests().size() < count)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}

void LoopbackHttpServer::releaseHangingConnections()
{
    // The event is manual-reset, so one signal wakes all waiting connections and stays set for
    // later ones.
    released.signal();
}

int LoopbackHttpServer::findClosedPort()
{
    juce::StreamingSocket probe;
    if (! probe.createListener (0, "127.0.0.1"))
        return 0;
    // Read while the probe is still bound, since the port cannot be asked of a closed socket.
    const auto closedPort = probe.getBoundPort();
    probe.close();
    return closedPort;
}

LoopbackHttpServer::Response LoopbackHttpServer::answer (const Request& request)
{
    // The script is copied under the lock but called outside it, so a slow one holds up neither
    // logging nor setScript. It may run on several connection threads at once and must guard any
    // state it shares.
    Script current;
    {
        const juce::ScopedLock sl (lock);
        current = script;
    }
    if (current)
        return current (request);
    return Response::withBody (404, "text/plain", "no script");
}

void LoopbackHttpServer::log (const Request& request)
{
    const juce::ScopedLock sl (lock);
    requests.push_back (request);
}
} // namespace vx::test
