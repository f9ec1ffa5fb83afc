#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** Client of the update service's JSON remote-procedure endpoint.
    Threads: any thread. One lock serialises every request of the process and the connection state is shared by all
    clients; a request made on a juce::Thread ends early when that thread is asked to exit. */
class VantorelServer
{
public:
    enum class ConnectionState
    {
        unknown = 0,
        connected = 1,
        failed = 2,
        timedOut = 3
    };

    /** What a version check found. */
    struct NewVersionInfo
    {
        bool newVersionAvailable = false;
        int productId = -1;
        juce::String version;       ///< the offered version
        juce::URL downloadUrl;      ///< an address that passes isOfferAddress whenever newVersionAvailable is set
        juce::String changelogText; ///< empty when the service names no change log or it could not be read
    };

    static constexpr size_t maximumReplyBytes = 1024 * 1024;
    static constexpr size_t maximumChangelogBytes = 64 * 1024;
    static constexpr int probeTimeoutMs = 5000;
    static constexpr int checkTimeoutMs = 15000;
    static constexpr int changelogTimeoutMs = 15000;

    /** Requests go to endpoint; the User-Agent header names the running program, this version and the system. */
    explicit VantorelServer (const juce::URL& endpoint);

    /** The build's HTTPS service host with the path "/api/rpc2.php", or the origin ("scheme://host[:port]") that
        the environment variable KEST_UPDATE_SERVICE_ORIGIN names. An origin that isServiceAddress refuses, or that
        carries a path, gives an empty URL, to which no request is sent. */
    static juce::URL getServiceEndpoint();

    /** One remote procedure call: method travels as "vx_m" beside params; returnValue receives the reply's
        "returnValue". The first failure puts every later call but "chco" into offline mode for the process. */
    [[nodiscard]] juce::Result call (const juce::String& method, const juce::StringPairArray& params,
                                     juce::var& returnValue, int timeoutMs);

    /** Probes the service with "chco" when the state is unknown or forceCheck is set; whether it is connected. */
    bool isConnected (bool forceCheck);

    /** Posts url's parameters with the extra headers and reads the whole reply, whatever its HTTP status, under the
        process-wide request lock. Fails with the "No connection" text when url is no service address or nothing
        arrives, and fails when the reply exceeds maximumReplyBytes or is not UTF-8 text. */
    [[nodiscard]] juce::Result performRequest (juce::String& response, const juce::URL& url, int timeoutMs);

    /** Asks with "chve" whether a version newer than version of productId exists. info is reset first; an offer
        whose download address fails isOfferAddress counts as none, and the change log is read only from an address
        that passes it, within changelogTimeoutMs and maximumChangelogBytes. Returns the call's result. */
    [[nodiscard]] juce::Result checkForNewVersion (int productId, const juce::String& version, NewVersionInfo& info);

    const juce::String& getExtraHeaders() const noexcept { return extraHeaders; }

    static ConnectionState getConnectionState() noexcept;

    /** How many requests of the process wait for the request lock at this moment. */
    static int getNumRequestsWaiting() noexcept;

    /** Forgets earlier failures, so every test starts as a fresh process would. */
    static void resetConnectionStateForTesting() noexcept;

    /** http or https (any case), a host of letters, digits, dots and hyphens with an optional port, and no
        whitespace, quote or control character anywhere: what the update check reads from or hands to a browser. */
    static bool isWebAddress (const juce::String& text);

    /** A web address that requests may go to: https, or plain http to a loopback host. */
    static bool isServiceAddress (const juce::String& text);

    /** A web address an offer's download page or change log may be opened or read from: https, or plain http only
        to the loopback host of the origin KEST_UPDATE_SERVICE_ORIGIN names (a test's own server). */
    static bool isOfferAddress (const juce::String& text);

private:
    juce::URL endpoint;
    juce::String extraHeaders;

    JUCE_DECLARE_NON_COPYABLE (VantorelServer)
};
} // namespace vx
