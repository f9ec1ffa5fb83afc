#include "LoopbackHttpServer.h"
#include "MessageLoop.h"
#include "ScopedEnvironment.h"
#include "UpdateReplies.h"

#include "framework/core/threads/LambdaThreadLauncher.h"
#include "framework/gui/update/UpdateServiceSettings.h"
#include "framework/gui/update/VantorelServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace vx;
using namespace vx::test;
using State = VantorelServer::ConnectionState;
using Response = LoopbackHttpServer::Response;

namespace
{
// Expected from a call made after an earlier failure was recorded. The tests compare the whole
// string, so a change of wording in VantorelServer has to be repeated here.
const juce::String offline =
    "A network problem has been detected before, working in offline mode to avoid performance degradation";
// Expected when the service answers with a body that is empty or only whitespace.
const juce::String serverError =
    "Server error. This condition is being reported to Vantorel. It will be fixed as soon as possible!";
// Expected for a refused connection, for one dropped early, and for an endpoint that is rejected
// before use.
const juce::String noConnection = juce::String ("No connection\nCheck that your internet connection is working\n"
                                                "and that the ") +
                                  build::updateServiceSiteName + " website is reachable.";

juce::String method (const LoopbackHttpServer::Request& r)
{
    return r.getFormParameters()["vx_m"];
}

/** A loopback service whose probe succeeds and whose other methods answer as the test says. */
struct Service
{
    // Clears the state first, because a failure recorded by an earlier test would keep the first
    // request from being sent.
    Service()
    {
        VantorelServer::resetConnectionStateForTesting();
        setAnswer (Response::json (R"({"success":true,"returnValue":{}})"));
    }
    // Clears the state again, so a test that ends in failed or timedOut does not silence the next
    // one.
    ~Service() { VantorelServer::resetConnectionStateForTesting(); }

    // Wraps the script so that the probe is answered before the script is asked. A test can
    // therefore script a failure for its own method and still get past the probe. A test that
    // wants the probe itself to fail has to call http.setScript directly.
    void setAnswer (std::function<Response (const LoopbackHttpServer::Request&)> script)
    {
        http.setScript (
            [script] (const LoopbackHttpServer::Request& r)
            {
                if (method (r) == "chco")
                    return Response::json (R"({"success":true,"returnValue":"pong"})");
                return script (r);
            });
    }
    void setAnswer (const Response& response)
    {
        setAnswer ([response] (const LoopbackHttpServer::Request&) { return response; });
    }

    juce::URL endpoint() const { return juce::URL (http.getOrigin() + "/api/rpc2.php"); }
    // Lists the vx_m value of each recorded request in the order the server returns them, which
    // lets a test check both the count and the sequence of calls.
    juce::StringArray methodsSeen() const
    {
        juce::StringArray methods;
        for (const auto& r : http.getRequests())
            methods.add (method (r));
        return methods;
    }

    LoopbackHttpServer http;
};

juce::String offer (const juce::String& url, const juce::String& changelogUrl, const juce::String& version = "1.3.0")
{
    return replyOffering (version, url, changelogUrl);
}

} // namespace

TEST (VantorelServer, EndpointComesFromTheBuildOrALoopbackOrHttpsOverride)
{
    const juce::String built = juce::String ("https://") + build::updateServiceHost + "/api/rpc2.php";
    EXPECT_TRUE (VantorelServer::isServiceAddress (built) && built.startsWith ("https://"));

    const struct
    {
        const char* origin;
        juce::String endpoint;
    } cases[] = {
        { nullptr, built },
        { "", built },
        { "http://127.0.0.1:8080", "http://127.0.0.1:8080/api/rpc2.php" },
        { "http://localhost:9/", "http://localhost:9/api/rpc2.php" },
        { "http://127.1.2.3", "http://127.1.2.3/api/rpc2.php" },
        { "https://updates.example.org", "https://updates.example.org/api/rpc2.php" },
        { "http://updates.example.org", "" },
        { "http://128.0.0.1", "" },
        { "http://localhost.example.org", "" },
        { "http://127.0.0.1@updates.example.org", "" },
        { "http://127.0.0.1:8080/other", "" },
        { "ftp://127.0.0.1", "" },
        { "file:///etc/passwd", "" },
    };
    for (const auto& c : cases)
    {
        // Lives for one iteration, so the endpoint has to be worked out from the environment on
        // each call; a value cached from the first row would fail the later ones.
        const ScopedEnvironment env ("KEST_UPDATE_SERVICE_ORIGIN", c.origin);
        EXPECT_EQ (VantorelServer::getServiceEndpoint().toString (true), c.endpoint)
            << (c.origin == nullptr ? "(unset)" : c.origin);
    }
}

TEST (VantorelServer, WebAddressesAreHttpOrHttpsWithAPlainHost)
{
    const struct
    {
        const char* text;
        bool web, service;
    } cases[] = {
        { "https://www.example.org/download?v=1.3.0#top", true, true },
        { "HTTPS://Example.org", true, true },
        { "http://www.example.org/", true, false },
        { "http://127.0.0.1:1/changes", true, true },
        { "https://example.org:443/x", true, true },
        { "https://example.org:0/", false, false },
        { "https://example.org:99999/", false, false },
        { "https://", false, false },
        { "https:///path", false, false },
        { "https://user@example.org/", false, false },
        { "https://[::1]/", false, false },
        { "https://exa mple.org/", false, false },
        { "https://example.org/a b", false, false },
        { "https://example.org/\"onclick", false, false },
        { "https://example.org/'", false, false },
        { "https://example.org/\n", false, false },
        { "https://example.org/\t", false, false },
        { " https://example.org/", false, false },
        { "file:///etc/passwd", false, false },
        { "javascript:alert(1)", false, false },
        { "ftp://example.org/", false, false },
        { "", false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (VantorelServer::isWebAddress (c.text), c.web) << c.text;
        EXPECT_EQ (VantorelServer::isServiceAddress (c.text), c.service) << c.text;
    }
}

TEST (VantorelServer, ACheckProbesOnceThenPostsTheVersionQuestion)
{
    Service service;
    service.setAnswer (Response::json (R"({"success":true,"returnValue":{"new":false}})"));
    VantorelServer server (service.endpoint());

    VantorelServer::NewVersionInfo info;
    ASSERT_TRUE (server.checkForNewVersion (3001, "1.2.5", info).wasOk());
    // The second check finds the state already connected and skips the probe, so two checks make
    // three requests instead of four.
    ASSERT_TRUE (server.checkForNewVersion (3001, "1.2.5", info).wasOk());
    EXPECT_FALSE (info.newVersionAvailable);

    const auto requests = service.http.getRequests();
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (service.methodsSeen(), juce::StringArray ({ "chco", "chve", "chve" }));

    const auto exe = juce::File::getSpecialLocation (juce::File::currentApplicationFile);
    const auto escapedExe = juce::URL::addEscapeChars (exe.getFullPathName(), true);
    // Covers the probe too: its User-Agent already carries the version 1.2.5, although its body
    // holds nothing but the method. The expected text names Linux, so this test passes only there.
    for (const auto& r : requests)
    {
        EXPECT_EQ (r.method, "POST");
        EXPECT_EQ (r.target, "/api/rpc2.php") << "the parameters travel in the body";
        EXPECT_EQ (r.headers["User-Agent"], exe.getFileName() + "/1.2.5, Standalone, Linux");
        EXPECT_EQ (r.headers["Content-Type"], "application/x-www-form-urlencoded");
    }
    EXPECT_EQ (requests[0].getBodyText(), "vx_m=chco");
    // Compares the whole body, so the order of the parameters and their escaping are fixed as
    // well. Here pp and hp both hold the path of the running test program.
    EXPECT_EQ (requests[1].getBodyText(),
               "vx_m=chve&i=3001&v=1.2.5&w=0&b=1&o=Linux&pp=" + escapedExe + "&hp=" + escapedExe);
    EXPECT_EQ (requests[1].getFormParameters()["pp"], exe.getFullPathName());
}

TEST (VantorelServer, CallResultsAndTheConnectionStateTheyLeave)
{
    juce::MemoryBlock notUtf8;
    const char* const badText = "{\"success\":true,\"x\":\"\xff\xfe\"}";
    notUtf8.append (badText, std::strlen (badText));
    const auto tooLarge = juce::String::repeatedString (" ", (int) VantorelServer::maximumReplyBytes) + "{}";
    juce::String notJsonMessage;
    {
        juce::var ignored;
        notJsonMessage = juce::JSON::parse ("<html>busy</html>", ignored).getErrorMessage();
    }

    const struct
    {
        const char* name;
        Response response;
        int timeoutMs;
        bool ok;
        juce::String message; ///< on a failure; empty: any text but none
        State state;
        juce::String answer = {}; ///< the return value's "answer"; empty: no return value at all
    } cases[] = {
        { "success", Response::json (R"({"success":true,"returnValue":{"answer":42}})"), 4000, true, "",
          State::connected, "42" },
        { "success whatever the status", Response::withBody (500, "application/json", R"({"success":true})"), 4000,
          true, "", State::connected },
        { "refused by the service", Response::json (R"({"success":false,"errorMessage":"Unknown product"})"), 4000,
          false, "Unknown product", State::connected },
        { "empty body", Response::json (" \r\n\t"), 4000, false, serverError, State::failed },
        { "not JSON", Response::withBody (200, "text/html", "<html>busy</html>"), 4000, false, notJsonMessage,
          State::failed },
        { "nested too deeply", Response::json (juce::String::repeatedString ("[", 100000)), 4000, false, "",
          State::failed },
        { "not UTF-8", Response::withBytes (200, notUtf8), 4000, false, "", State::failed },
        { "larger than the cap", Response::json (tooLarge), 4000, false, "", State::failed },
        { "dropped before the threshold", Response::closed (300), 2000, false, noConnection, State::failed },
        { "dropped after the threshold", Response::closed (1700), 2000, false, "Connection timeout", State::timedOut },
        { "hung past the timeout", Response::hanging(), 1000, false, "Connection timeout", State::timedOut },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Service service;
        service.setAnswer (c.response);
        VantorelServer server (service.endpoint());

        juce::var returnValue;
        const auto result = server.call ("test", {}, returnValue, c.timeoutMs);
        EXPECT_EQ (result.wasOk(), c.ok) << result.getErrorMessage();
        if (! c.ok && c.message.isNotEmpty())
            EXPECT_EQ (result.getErrorMessage(), c.message);
        EXPECT_EQ (result.getErrorMessage().isEmpty(), c.ok) << "a failure always says why";
        EXPECT_EQ (VantorelServer::getConnectionState(), c.state);
        EXPECT_EQ (returnValue["answer"].toString(), c.answer);
        EXPECT_EQ (returnValue.isVoid(), c.answer.isEmpty()) << juce::JSON::toString (returnValue, true);
    }
}

TEST (VantorelServer, ARefusedConnectionFailsAtOnce)
{
    VantorelServer::resetConnectionStateForTesting();
    VantorelServer server (
        juce::URL ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()) + "/api/rpc2.php"));
    juce::var returnValue;
    const auto start = juce::Time::getMillisecondCounter();
    // Calls the probe method itself. The limit of 2000 ms below is well under the 5000 ms timeout,
    // which shows that a refusal is reported without waiting for the timeout to run out.
    const auto result = server.call ("chco", {}, returnValue, 5000);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2000u);
    EXPECT_EQ (result.getErrorMessage(), noConnection);
    EXPECT_EQ (VantorelServer::getConnectionState(), State::failed);
    // No Service is used here, so the failed state has to be cleared by hand.
    VantorelServer::resetConnectionStateForTesting();
}

TEST (VantorelServer, TheFirstFailureSilencesEveryLaterCallOfTheProcess)
{
    // The first row asks for chve and fails in the probe that precedes it; the second calls the
    // probe directly. In both, chco is the only request that reaches the server.
    const struct
    {
        Response failure;
        const char* firstMethod;
        State state;
    } cases[] = {
        { Response::closed(), "chve", State::failed },
        { Response::hanging(), "chco", State::timedOut },
    };
    for (const auto& c : cases)
    {
        Service service;
        const auto failure = c.failure;
        // Bypasses setAnswer, which would answer the probe with pong, so that the probe fails too.
        service.http.setScript ([failure] (const LoopbackHttpServer::Request&) { return failure; });
        VantorelServer first (service.endpoint());
        juce::var returnValue;
        EXPECT_TRUE (first.call (c.firstMethod, {}, returnValue, 1000).failed());
        EXPECT_EQ (VantorelServer::getConnectionState(), c.state);
        EXPECT_EQ (service.methodsSeen(), juce::StringArray ("chco")) << "a failed probe sends no chve";

        // The service is healthy from here on, yet a new VantorelServer still refuses to call it,
        // because the failure is remembered outside the object.
        service.setAnswer (Response::json (R"({"success":true})"));
        VantorelServer second (service.endpoint());
        EXPECT_EQ (second.call ("chve", {}, returnValue, 1000).getErrorMessage(), offline);
        EXPECT_FALSE (second.isConnected (false));
        VantorelServer::NewVersionInfo info;
        EXPECT_EQ (second.checkForNewVersion (3001, "1.2.5", info).getErrorMessage(), offline);
        EXPECT_EQ (service.http.getRequests().size(), 1u) << "nothing more is sent";

        // A successful forced probe replaces the recorded failure, and ordinary calls work again
        // afterwards.
        EXPECT_TRUE (second.isConnected (true)) << "only a forced probe talks to the service again";
        EXPECT_TRUE (second.call ("chve", {}, returnValue, 1000).wasOk());
    }
}

TEST (VantorelServer, UnacceptableEndpointsAreNeverContacted)
{
    VantorelServer::resetConnectionStateForTesting();
    for (const auto* endpoint : { "", "file:///etc/passwd", "http://updates.example.org/api/rpc2.php" })
    {
        VantorelServer server { juce::URL (endpoint) };
        juce::String response;
        // Calls performRequest directly, below call and its probe, to show that the address is
        // checked at this level as well. The last endpoint is well formed but uses plain http to a
        // host that is not loopback.
        const auto result = server.performRequest (response, juce::URL (endpoint), 1000);
        EXPECT_EQ (result.getErrorMessage(), noConnection) << endpoint;
        EXPECT_TRUE (response.isEmpty());
    }
}

TEST (VantorelServer, AnOfferCarriesVersionAddressAndChangeLog)
{
    Service service;
    const auto origin = service.http.getOrigin();
    // Plain http change logs are read only from the origin a test names.
    const ScopedEnvironment originVariable ("KEST_UPDATE_SERVICE_ORIGIN", origin);
    const juce::String bigLog = juce::String::repeatedString ("x", (int) VantorelServer::maximumChangelogBytes + 1);
    const struct
    {
        const char* name;
        juce::String reply;
        bool offered;
        juce::String changelog;
    } cases[] = {
        { "with a change log", offer ("https://example.org/get?v=1.3.0", origin + "/changes"), true,
          "1.3.0: a quieter saturation" },
        { "without a change log", offer ("https://example.org/get", ""), true, "" },
        { "a change log that is missing", offer ("https://example.org/get", origin + "/missing"), true, "" },
        { "a change log over the cap", offer ("https://example.org/get", origin + "/big"), true, "" },
        { "a change log in a local file", offer ("https://example.org/get", "file:///etc/hostname"), true, "" },
        { "a download in a local file", offer ("file:///etc/passwd", origin + "/changes"), false, "" },
        { "a download that is a script", offer ("javascript:alert(1)", ""), false, "" },
        { "a download with a space", offer ("https://example.org/a b", ""), false, "" },
        { "no new version", R"({"success":true,"returnValue":{"new":false,"version":"1.3.0"}})", false, "" },
        { "no answer about it", R"({"success":true,"returnValue":{}})", false, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reply = c.reply;
        service.setAnswer (
            [reply, bigLog] (const LoopbackHttpServer::Request& r)
            {
                if (r.getPath() == "/changes")
                    return Response::withBody (200, "text/plain", "1.3.0: a quieter saturation");
                if (r.getPath() == "/big")
                    return Response::withBody (200, "text/plain", bigLog);
                if (r.getPath() == "/missing")
                    return Response::withBody (404, "text/html", "<html>not here</html>");
                return Response::json (reply);
            });

        VantorelServer server (service.endpoint());
        VantorelServer::NewVersionInfo info;
        info.changelogText = "left over";
        ASSERT_TRUE (server.checkForNewVersion (3001, "1.2.5", info).wasOk());
        EXPECT_EQ (info.newVersionAvailable, c.offered);
        EXPECT_EQ (info.changelogText, c.changelog);
        if (c.offered)
        {
            EXPECT_EQ (info.version, "1.3.0");
            EXPECT_EQ (info.productId, 3001);
            EXPECT_TRUE (VantorelServer::isWebAddress (info.downloadUrl.toString (true)));
        }
        else
        {
            EXPECT_EQ (info.productId, -1);
            EXPECT_TRUE (info.version.isEmpty());
        }
    }

    int changelogReads = 0;
    for (const auto& r : service.http.getRequests())
        if (r.method == "GET")
        {
            ++changelogReads;
            EXPECT_NE (r.getPath(), "/api/rpc2.php");
        }
    EXPECT_EQ (changelogReads, 3) << "change logs are read only from web addresses, and only for an offer";
}

TEST (VantorelServer, OffersComeOnlyOverHttpsOrFromTheLoopbackOriginATestNames)
{
    Service service;
    const auto origin = service.http.getOrigin();
    const auto otherLoopbackName = "http://localhost:" + juce::String (service.http.getPort());
    const struct
    {
        const char* name;
        const char* originVariable; ///< null: unset
        juce::String url, changelogUrl;
        bool offered, changelogRead;
    } cases[] = {
        { "https page, http log on the named origin", origin.toRawUTF8(), "https://example.org/get",
          origin + "/changes", true, true },
        { "https page, http log without a named origin", nullptr, "https://example.org/get", origin + "/changes", true,
          false },
        { "https page, http log under another name of the loopback", origin.toRawUTF8(), "https://example.org/get",
          otherLoopbackName + "/changes", true, false },
        { "https page, http log elsewhere", origin.toRawUTF8(), "https://example.org/get", "http://example.org/changes",
          true, false },
        { "http page elsewhere", origin.toRawUTF8(), "http://example.org/get", origin + "/changes", false, false },
        { "http page on the loopback without a named origin", nullptr, origin + "/get", "", false, false },
        { "http page on the named origin", origin.toRawUTF8(), origin + "/get", "", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedEnvironment originVariable ("KEST_UPDATE_SERVICE_ORIGIN", c.originVariable);
        const auto reply = offer (c.url, c.changelogUrl);
        service.setAnswer (
            [reply] (const LoopbackHttpServer::Request& r)
            {
                if (r.getPath() == "/changes")
                    return Response::withBody (200, "text/plain", "1.3.0: a quieter saturation");
                return Response::json (reply);
            });
        const auto before = service.http.getRequests().size();

        VantorelServer server (service.endpoint());
        VantorelServer::NewVersionInfo info;
        ASSERT_TRUE (server.checkForNewVersion (3001, "1.2.5", info).wasOk());
        EXPECT_EQ (info.newVersionAvailable, c.offered);
        EXPECT_EQ (info.changelogText.isNotEmpty(), c.changelogRead);

        const auto requests = service.http.getRequests();
        const auto logReads = std::count_if (requests.begin() + (std::ptrdiff_t) before, requests.end(),
                                             [] (const auto& r) { return r.method == "GET"; });
        EXPECT_EQ (logReads, c.changelogRead ? 1 : 0);
    }
}

TEST (VantorelServer, RepliesAndChangeLogsThatAreNotWellFormedUtf8AreRefused)
{
    // Overlong forms and encoded surrogates pass the toolkit's own check of UTF-8.
    for (const auto* bad : { "\xc0\x8a", "\xed\xa0\x80", "\xf4\x90\x80\x80" })
    {
        SCOPED_TRACE (juce::String::toHexString (bad, (int) std::strlen (bad)).toStdString());
        Service service;
        const auto origin = service.http.getOrigin();
        const ScopedEnvironment originVariable ("KEST_UPDATE_SERVICE_ORIGIN", origin);
        const auto offerText = offer ("https://example.org/get", origin + "/changes", "1.3.0");
        const juce::String before = R"({"success":true,"returnValue":{"new":true,"version":"1.3.0)";
        const juce::String after = R"(","url":"https://example.org/get"}})";
        juce::MemoryBlock reply, log;
        reply.append (before.toRawUTF8(), before.getNumBytesAsUTF8());
        reply.append (bad, std::strlen (bad));
        reply.append (after.toRawUTF8(), after.getNumBytesAsUTF8());
        log.append ("changes ", 8);
        log.append (bad, std::strlen (bad));
        service.setAnswer (
            [reply, log] (const LoopbackHttpServer::Request& r)
            {
                if (r.getPath() == "/changes")
                    return Response::withBytes (200, log);
                return Response::withBytes (200, reply);
            });

        VantorelServer server (service.endpoint());
        juce::var returnValue;
        const auto result = server.call ("test", {}, returnValue, 4000);
        EXPECT_EQ (result.getErrorMessage(), "The reply is not UTF-8 text");

        // The same offer, well formed, with a change log that is not.
        VantorelServer::resetConnectionStateForTesting();
        service.setAnswer (
            [offerText, log] (const LoopbackHttpServer::Request& r)
            {
                if (r.getPath() == "/changes")
                    return Response::withBytes (200, log);
                return Response::json (offerText);
            });
        VantorelServer::NewVersionInfo info;
        ASSERT_TRUE (server.checkForNewVersion (3001, "1.2.5", info).wasOk());
        EXPECT_TRUE (info.newVersionAvailable);
        EXPECT_TRUE (info.changelogText.isEmpty());
    }
}

TEST (VantorelServer, ARefusalCountsAsConnectedButOffersNothing)
{
    Service service;
    // The refusal carries a complete-looking offer, which must be ignored because success is
    // false.
    service.setAnswer (Response::json (R"({"success":false,"errorMessage":"Maintenance",)"
                                       R"("returnValue":{"new":true,"url":"https://example.org/"}})"));
    VantorelServer server (service.endpoint());
    VantorelServer::NewVersionInfo info;
    EXPECT_EQ (server.checkForNewVersion (3001, "1.2.5", info).getErrorMessage(), "Maintenance");
    EXPECT_FALSE (info.newVersionAvailable);
    EXPECT_EQ (VantorelServer::getConnectionState(), State::connected);
}

TEST (VantorelServer, StoppingACheckThatWaitsOnAHungServerEndsQuickly)
{
    Service service;
    service.setAnswer (Response::hanging());
    const auto endpoint = service.endpoint();

    auto hung = std::make_unique<LambdaThreadLauncher>(), waiting = std::make_unique<LambdaThreadLauncher>();
    std::atomic<int> finished { 0 };
    const auto check = [endpoint, &finished]
    {
        VantorelServer server (endpoint);
        VantorelServer::NewVersionInfo info;
        (void) server.checkForNewVersion (3001, "1.2.5", info);
        ++finished;
    };
    hung->launch ({ check, "newVersionCheck", 60000 });
    ASSERT_TRUE (service.http.waitForRequests (2, 5000)) << "the probe, then the hanging question";
    // A second check waits for the request lock behind the hung one.
    waiting->launch ({ check, "newVersionCheck", 60000 });
    ASSERT_TRUE (pumpUntil ([] { return VantorelServer::getNumRequestsWaiting() == 1; }, 5000));

    // The waiting check is stopped first, while the hung one still holds the lock; then the hung one.
    for (auto* launcher : { &waiting, &hung })
    {
        const auto start = juce::Time::getMillisecondCounter();
        launcher->reset();
        EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2500u);
    }
    EXPECT_EQ (finished.load(), 2);
    EXPECT_EQ (VantorelServer::getNumRequestsWaiting(), 0);
    EXPECT_EQ (service.methodsSeen(), juce::StringArray ({ "chco", "chve" })) << "the second never asked";
}
