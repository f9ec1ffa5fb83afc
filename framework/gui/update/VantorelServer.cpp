/*
 * Asks a JSON service over HTTP whether a newer program version is on offer, and spares the
 * process repeated waits once the service has failed. A version check goes through call, which
 * probes first while the connection state is unknown, and then through performRequest, which lets
 * one request at a time into fetch. The reply comes back as text, is parsed, and sets the
 * connection state that all instances share; after a failure, later calls return at once. The
 * change log takes a shorter path straight to fetch and touches neither the request lock nor the
 * connection state.
 */
#include "framework/gui/update/VantorelServer.h"

#include "framework/core/utilities/BuildInfo.h"
#include "framework/core/utilities/SafeJsonReader.h"
#include "framework/core/utilities/WellFormedUtf8.h"
#include "framework/gui/update/UpdateServiceSettings.h"

#include <atomic>
#include <utility>

namespace vx
{
namespace
{
// Written only through setState, so the stored int is a valid enum value whenever
// getConnectionState casts it back.
std::atomic<int> connectionState { (int) VantorelServer::ConnectionState::unknown };
// Counts threads, not attempts: performRequest adds one when a thread first finds the lock taken
// and removes it when that thread gets the lock or gives up.
std::atomic<int> requestsWaiting { 0 };

juce::CriticalSection& getRequestLock()
{
    static juce::CriticalSection lock;
    return lock;
}

void setState (VantorelServer::ConnectionState state)
{
    connectionState = (int) state;
}

// call compares the method with this text to let the probe past the offline check; without that
// exemption the probe would need a connection before it could test for one.
const char* const probeMethod = "chco";
const char* const servicePath = "/api/rpc2.php";
const char* const originVariable = "KEST_UPDATE_SERVICE_ORIGIN";
const char* const offlineMessage =
    "A network problem has been detected before, working in offline mode to avoid performance degradation";
const char* const serverErrorMessage =
    "Server error. This condition is being reported to Vantorel. It will be fixed as soon as possible!";
const char* const timeoutMessage = "Connection timeout";

juce::String noConnectionMessage()
{
    return juce::String ("No connection\nCheck that your internet connection is working\nand that the ") +
           build::updateServiceSiteName + " website is reachable.";
}

struct AddressParts
{
    bool secure = false;
    juce::String host;
    juce::String rest; ///< from the first '/', '?' or '#' after the host on
};

bool isForbiddenCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == '"' || c == '\'' || c == '`' ||
           juce::CharacterFunctions::isWhitespace (c);
}

bool splitWebAddress (const juce::String& text, AddressParts& parts)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (isForbiddenCharacter (*p))
            return false;

    juce::String afterScheme;
    if (text.startsWithIgnoreCase ("https://"))
    {
        parts.secure = true;
        afterScheme = text.substring (8);
    }
    else if (text.startsWithIgnoreCase ("http://"))
    {
        parts.secure = false;
        afterScheme = text.substring (7);
    }
    else
    {
        return false;
    }

    const auto end = afterScheme.indexOfAnyOf ("/?#");
    const auto authority = end < 0 ? afterScheme : afterScheme.substring (0, end);
    parts.rest = end < 0 ? juce::String() : afterScheme.substring (end);

    // A user part ("name@host") or an IPv6 literal would let the host a reader sees differ from the one connected to.
    const auto colon = authority.indexOfChar (':');
    // Cutting at the first colon also refuses a user part with a password: "name:pw@host" gives
    // the host "name" and the port "pw@host", which is not all digits. "[::1]" leaves "[" as the
    // host and fails the character test.
    parts.host = colon < 0 ? authority : authority.substring (0, colon);
    if (parts.host.isEmpty() ||
        ! parts.host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-"))
        return false;

    if (colon >= 0)
    {
        const auto port = authority.substring (colon + 1);
        // The length limit comes before the conversion, so getIntValue cannot overflow. "99999"
        // passes the length test and then fails the range test.
        if (port.isEmpty() || port.length() > 5 || ! port.containsOnly ("0123456789") || port.getIntValue() < 1 ||
            port.getIntValue() > 65535)
            return false;
    }
    return true;
}

bool isLoopbackHost (const juce::String& host)
{
    if (host.equalsIgnoreCase ("localhost"))
        return true;

    // Empty parts are kept as tokens, so "127..0.1" still yields four and is refused by the
    // isEmpty test below, while "127.1" yields two and fails the count.
    juce::StringArray octets;
    octets.addTokens (host, ".", {});
    if (octets.size() != 4 || octets[0] != "127")
        return false;
    for (const auto& octet : octets)
        if (octet.isEmpty() || octet.length() > 3 || ! octet.containsOnly ("0123456789") || octet.getIntValue() > 255)
            return false;
    return true;
}

/** Cancels a web stream when the thread reading it is asked to exit, so stopping that thread does not wait for a
    server that has stopped answering. */
class ExitCanceller : private juce::Thread::Listener
{
public:
    explicit ExitCanceller (juce::WebInputStream& streamToCancel)
        : stream (streamToCancel)
        , thread (juce::Thread::getCurrentThread())
    {
        // On a thread that JUCE did not start there is no current juce::Thread; the canceller then
        // does nothing and exitRequested stays false.
        if (thread != nullptr)
            thread->addListener (this);
    }

    ~ExitCanceller() override
    {
        // Waits for a cancel in progress on the stopping thread, so the stream outlives it.
        if (thread != nullptr)
            thread->removeListener (this);
    }

    bool exitRequested() const { return thread != nullptr && thread->threadShouldExit(); }

private:
    // Runs on the thread that asks for the exit, while the reading thread may be blocked in
    // connect or read.
    void exitSignalSent() override { stream.cancel(); }

    juce::WebInputStream& stream;
    juce::Thread* const thread;
};

struct Reply
{
    juce::MemoryBlock body;
    int statusCode = 0;
};

/** Reads a whole reply of at most maxBytes. A stall ends after the connection timeout (curl's low-speed limit) and
    the whole reply must have arrived within twice that, so a server that trickles cannot hold the thread. */
juce::Result fetch (const juce::URL& url, bool post, const juce::String& headers, int timeoutMs, size_t maxBytes,
                    Reply& reply)
{
    // Without a timeout curl would wait for ever.
    if (timeoutMs <= 0)
        timeoutMs = VantorelServer::checkTimeoutMs;
    const auto start = juce::Time::getMillisecondCounter();
    // Rounded up to whole seconds: 1500 ms becomes 2000, so the whole reply has 4000 ms to arrive.
    const auto roundedTimeoutMs = (juce::uint32) ((timeoutMs + 999) / 1000 * 1000);

    juce::WebInputStream stream (url, post);
    if (headers.isNotEmpty())
        stream.withExtraHeaders (headers);
    // Redirects stay off: a redirect could lead an https request to plain http or to another scheme.
    stream.withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);

    // Declared after the stream so that it is destroyed first and stops listening while the stream
    // still exists. The explicit exitRequested test below catches an exit signalled before the
    // listener was added, which would send no further signal.
    const ExitCanceller canceller (stream);
    if (canceller.exitRequested() || ! stream.connect (nullptr) || stream.isError())
        return juce::Result::fail (noConnectionMessage());
    reply.statusCode = stream.getStatusCode();

    char chunk[512];
    for (;;)
    {
        // The unsigned subtraction stays right when the millisecond counter wraps round to zero.
        if (canceller.exitRequested() || juce::Time::getMillisecondCounter() - start > 2 * roundedTimeoutMs)
            return juce::Result::fail (noConnectionMessage());

        const auto got = stream.read (chunk, (int) sizeof (chunk));
        // Zero or less means either the end of the reply or an error; the isError test after the
        // loop tells them apart.
        if (got <= 0)
            break;
        // Tested before appending, so the body never grows past maxBytes; a reply of exactly
        // maxBytes is accepted.
        if (reply.body.getSize() + (size_t) got > maxBytes)
            return juce::Result::fail ("The reply is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");
        reply.body.append (chunk, (size_t) got);
    }

    // A connection that broke off in the middle of the reply.
    if (stream.isError())
        return juce::Result::fail (noConnectionMessage());
    return juce::Result::ok();
}

bool textFromUtf8 (const juce::MemoryBlock& bytes, juce::String& text)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    // The cast to int cannot overflow, because fetch has capped the body at 1 MiB for replies and
    // 64 KiB for change logs.
    const auto size = (int) bytes.getSize();
    if (! isWellFormedUtf8 (data, bytes.getSize()))
        return false;
    text = juce::String::fromUTF8 (data, size);
    return true;
}

// Returns an empty string on any failure, so an offer stands without its change log. Unlike
// performRequest it insists on a 2xx status; otherwise the text of an error page or of an
// unfollowed redirect would be shown as the change log.
juce::String readChangelog (const juce::String& address)
{
    if (! VantorelServer::isOfferAddress (address))
        return {};

    Reply reply;
    juce::String text;
    if (fetch (juce::URL (address), false, {}, VantorelServer::changelogTimeoutMs,
               VantorelServer::maximumChangelogBytes, reply)
            .failed() ||
        reply.statusCode < 200 || reply.statusCode > 299 || ! textFromUtf8 (reply.body, text))
        return {};
    return text;
}
} // namespace

VantorelServer::VantorelServer (const juce::URL& endpointToUse)
    : endpoint (endpointToUse)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFileName();
    // Line breaks are removed from the program's file name because one would end the header line
    // early and turn the rest into another header.
    extraHeaders = "User-Agent: " + program.removeCharacters ("\r\n") + "/" + build::productVersion + ", Standalone, " +
                   juce::SystemStats::getOperatingSystemName();
}

juce::URL VantorelServer::getServiceEndpoint()
{
    auto origin = juce::SystemStats::getEnvironmentVariable (originVariable, {});
    if (origin.isEmpty())
        origin = juce::String ("https://") + build::updateServiceHost;
    // One trailing slash is forgiven; anything still left after the host, such as a second slash
    // or a path, makes rest non-empty and gives the empty URL.
    if (origin.endsWithChar ('/'))
        origin = origin.dropLastCharacters (1);

    AddressParts parts;
    if (! isServiceAddress (origin) || ! splitWebAddress (origin, parts) || parts.rest.isNotEmpty())
        return {};
    return juce::URL (origin + servicePath);
}

juce::Result VantorelServer::call (const juce::String& method, const juce::StringPairArray& params,
                                   juce::var& returnValue, int timeoutMs)
{
    // While the state is unknown, isConnected calls back into call with the probe method, which
    // skips this test, so the recursion ends after one level. Once the state is failed or timedOut
    // no new probe is made here; isConnected (true) is the way to try again.
    if (method != probeMethod && ! isConnected (false))
        return juce::Result::fail (offlineMessage);

    // "vx_m" leads, so the method is the first thing a server log shows.
    juce::StringPairArray request;
    request.set ("vx_m", method);
    // A caller's own "vx_m", in any letter case, is dropped: StringPairArray ignores case in its
    // keys by default, so setting it would replace the method.
    for (int i = 0; i < params.size(); ++i)
        if (! params.getAllKeys()[i].equalsIgnoreCase ("vx_m"))
            request.set (params.getAllKeys()[i], params.getAllValues()[i]);
    const auto url = endpoint.withParameters (request);

    const auto start = juce::Time::currentTimeMillis();
    juce::String response;
    const auto result = performRequest (response, url, timeoutMs);

    if (result.wasOk())
    {
        // An empty or unparsable reply counts as a broken service and sets the failed state,
        // although the request itself went through.
        if (response.trim().isEmpty())
        {
            setState (ConnectionState::failed);
            return juce::Result::fail (serverErrorMessage);
        }

        juce::var reply;
        const auto parsed = SafeJsonReader::parse (response, reply);
        if (parsed.failed())
        {
            setState (ConnectionState::failed);
            return parsed;
        }

        setState (ConnectionState::connected);
        // Assigned before "success" is looked at, so the caller gets the value even when the
        // service reports an error. Such an error leaves the state connected, and later calls
        // still go out.
        returnValue = reply["returnValue"];
        if ((bool) reply["success"])
            return juce::Result::ok();
        return juce::Result::fail (reply["errorMessage"].toString());
    }

    const auto elapsed = juce::Time::currentTimeMillis() - start;
    // A failure close to the time limit is taken for a timeout. The margin is 20 percent below
    // 5000 ms and one second from there on: 3000 gives 2400, 5000 gives 4000 and 15000 gives
    // 14000.
    const auto threshold = timeoutMs < 5000 ? (juce::int64) (0.8 * timeoutMs) : (juce::int64) timeoutMs - 1000;
    if (elapsed < threshold)
    {
        setState (ConnectionState::failed);
        return result;
    }
    setState (ConnectionState::timedOut);
    return juce::Result::fail (timeoutMessage);
}

bool VantorelServer::isConnected (bool forceCheck)
{
    if (getConnectionState() == ConnectionState::unknown || forceCheck)
    {
        juce::var ignored;
        // Only the state the probe leaves matters.
        (void) call (probeMethod, {}, ignored, probeTimeoutMs);
    }
    return getConnectionState() == ConnectionState::connected;
}

juce::Result VantorelServer::performRequest (juce::String& response, const juce::URL& url, int timeoutMs)
{
    // The address is checked without its parameters. The empty URL that getServiceEndpoint returns
    // for a refused origin has no scheme and fails here, before any lock is taken.
    if (! isServiceAddress (url.toString (false)))
        return juce::Result::fail (noConnectionMessage());

    // A thread asked to exit stops waiting for the request ahead of it.
    bool waiting = false;
    // The exchange makes this harmless for a thread that never had to wait: the count drops only
    // if this call raised it.
    const auto stopWaiting = [&waiting]
    {
        if (std::exchange (waiting, false))
            --requestsWaiting;
    };
    for (;;)
    {
        // Held through the fetch and the decoding, until the return. A try-lock polled every 5 ms
        // is used because a blocking lock could not notice an exit request.
        const juce::ScopedTryLock locked (getRequestLock());
        if (locked.isLocked())
        {
            stopWaiting();
            Reply reply;
            const auto result = fetch (url, true, extraHeaders, timeoutMs, maximumReplyBytes, reply);
            if (result.failed())
                return result;
            if (! textFromUtf8 (reply.body, response))
                return juce::Result::fail ("The reply is not UTF-8 text");
            return juce::Result::ok();
        }

        if (! std::exchange (waiting, true))
            ++requestsWaiting;
        if (juce::Thread::currentThreadShouldExit())
        {
            stopWaiting();
            return juce::Result::fail (noConnectionMessage());
        }
        juce::Thread::sleep (5);
    }
}

juce::Result VantorelServer::checkForNewVersion (int productId, const juce::String& version, NewVersionInfo& info)
{
    juce::StringPairArray params;
    params.set ("i", juce::String (productId));
    params.set ("v", version);
    params.set ("w", "0");
    params.set ("b", "1");
    params.set ("o", juce::SystemStats::getOperatingSystemName());
    params.set ("pp", juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName());
    params.set ("hp", juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName());

    info = {};
    juce::var reply;
    const auto result = call ("chve", params, reply, checkTimeoutMs);
    // An ok result does not mean there is an offer: with "new" missing or false, or with a refused
    // download address, the result is ok and info.newVersionAvailable stays false. Callers need to
    // look at both.
    if (result.failed() || ! (bool) reply["new"])
        return result;

    const auto downloadAddress = reply["url"].toString();
    if (! isOfferAddress (downloadAddress))
        return result;

    info.newVersionAvailable = true;
    // Kept as sent: parsing would drop a fragment and re-encode the query.
    info.downloadUrl = juce::URL::createWithoutParsing (downloadAddress);
    info.version = reply["version"].toString();
    info.productId = productId;
    // Read last, when the offer is already complete, since this is a second request that can take
    // as long as the check itself.
    info.changelogText = readChangelog (reply["changelogUrl"].toString());
    return result;
}

int VantorelServer::getNumRequestsWaiting() noexcept
{
    return requestsWaiting.load();
}

VantorelServer::ConnectionState VantorelServer::getConnectionState() noexcept
{
    return (ConnectionState) connectionState.load();
}

void VantorelServer::resetConnectionStateForTesting() noexcept
{
    // Only the connection state is reset; the count of waiting requests belongs to threads that
    // may still be in performRequest.
    setState (ConnectionState::unknown);
}

bool VantorelServer::isWebAddress (const juce::String& text)
{
    AddressParts parts;
    return splitWebAddress (text, parts);
}

bool VantorelServer::isServiceAddress (const juce::String& text)
{
    AddressParts parts;
    return splitWebAddress (text, parts) && (parts.secure || isLoopbackHost (parts.host));
}

bool VantorelServer::isOfferAddress (const juce::String& text)
{
    AddressParts parts, origin;
    if (! splitWebAddress (text, parts))
        return false;
    if (parts.secure)
        return true;
    // With the variable unset the split of the empty text fails, so plain http is refused. Hosts
    // are compared as text and ports are not compared: with an origin on localhost:8080, an http
    // address on localhost:9000 passes, but one that writes the loopback host in digits does not.
    return splitWebAddress (juce::SystemStats::getEnvironmentVariable (originVariable, {}), origin) &&
           isLoopbackHost (origin.host) && parts.host.equalsIgnoreCase (origin.host);
}
} // namespace vx
