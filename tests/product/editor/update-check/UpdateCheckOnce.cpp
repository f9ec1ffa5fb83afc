#include "EditorTestSupport.h"
#include "LoopbackHttpServer.h"
#include "ScopedEnvironment.h"

using kest::test::OpenEditor;
using Request = vx::test::LoopbackHttpServer::Request;
using Response = vx::test::LoopbackHttpServer::Response;

// The check starts at the first refresh of the first editor of a process and the client's silence after a failure
// lasts a process: this case has a process of its own.
TEST (EditorUpdateCheck, TheFirstRefreshOfTheProcessAsksOnceAndASecondEditorNever)
{
    vx::test::LoopbackHttpServer http;
    http.setScript (
        [] (const Request& r)
        {
            if (r.getFormParameters()["vx_m"] == "chco")
                return Response::json (R"({"success":true,"returnValue":"pong"})");
            return Response::json (R"({"success":true,"returnValue":{"new":false}})");
        });
    const vx::test::ScopedEnvironment origin ("KEST_UPDATE_SERVICE_ORIGIN", http.getOrigin());

    {
        OpenEditor first;
        ASSERT_NE (dynamic_cast<Editor*> (first.shell->getContent()), nullptr);
        EXPECT_TRUE (vx::test::pumpUntil ([&] { return http.getRequests().size() >= 2; }, 20000));
        vx::test::pumpFor (200);
        {
            OpenEditor second;
            vx::test::pumpFor (1500);
        }
    }

    juce::StringArray asked;
    for (const auto& request : http.getRequests())
        asked.add (request.getFormParameters()["vx_m"]);
    EXPECT_EQ (asked, juce::StringArray ({ "chco", "chve" }));
    ASSERT_EQ (http.getRequests().size(), 2u);
    const auto check = http.getRequests()[1].getFormParameters();
    EXPECT_EQ (check["i"], "3001");
    EXPECT_EQ (check["v"], "1.2.5");
    EXPECT_EQ (check["o"], "Linux");
}
