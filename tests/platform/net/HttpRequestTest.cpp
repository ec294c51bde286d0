/*
 * Runs real HTTP requests against a server on this machine and checks what each one reports. A
 * transfer proceeds in real time away from the main loop, but its completion is delivered by a
 * frame, so a test starts a request, runs frames until it is done and only then reads the
 * response. The response keeps two questions apart: whether an answer was transferred, and whether
 * it counts as a success. The last test runs no frames at all, so that a completion left in the
 * queue would stay visible.
 */
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/EngineTest.h"
#include "support/LocalHttpServer.h"

namespace {
class HttpRequestTest : public EngineTest {
protected:
    // Runs frames until the request completes; gives up after a generous stretch of real time.
    bool FramesUntilDone(const HttpRequest& request, double realSeconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        // The deadline is in real time because the transfer is: the short sleep after each frame
        // gives the worker and the server time to progress, and a request that never completes
        // ends the loop instead of hanging the test.
        while (!request.isDone() && std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return request.isDone();
    }
    // Waits in real time, without frames, until `done` holds; gives up after a generous stretch.
    static bool WaitFor(const std::function<bool()>& done, double realSeconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Asked once more after the loop, so a condition met just at the deadline still counts.
        // The predicate is therefore called repeatedly and must not change what it tests.
        return done();
    }
    LocalHttpServer server;
};

TEST_F(HttpRequestTest, DeliversStatusAndBodyOnTheMainLoop) {
    server.Respond(200, R"({"a":1})");
    auto request = HttpRequest::Get(server.Url(), 5);
    // Completion only arrives through the frame's main-thread queue, never in between.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(FramesUntilDone(*request));
    const HttpResponse& r = request->response();
    EXPECT_TRUE(r.transferred);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"a":1})");
}

// A 404 is still a complete answer from the server, so only succeeded() turns false and the status
// stays readable.
TEST_F(HttpRequestTest, AnErrorStatusIsATransferButNoSuccess) {
    server.Respond(404, "missing");
    auto request = HttpRequest::Get(server.Url(), 5);
    ASSERT_TRUE(FramesUntilDone(*request));
    EXPECT_TRUE(request->response().transferred);
    EXPECT_FALSE(request->response().succeeded());
    EXPECT_EQ(request->response().status, 404);
}

TEST_F(HttpRequestTest, ARefusedConnectionFails) {
    auto request = HttpRequest::Get(LocalHttpServer::RefusingUrl(), 5);
    ASSERT_TRUE(FramesUntilDone(*request));
    EXPECT_FALSE(request->response().transferred);
    EXPECT_FALSE(request->response().succeeded());
    // No HTTP answer exists here, so the failure must be told by an error code and a text.
    EXPECT_NE(request->response().errorCode, 0);
    EXPECT_FALSE(request->response().error.empty());
}

TEST_F(HttpRequestTest, SilentAndStalledServersEndInATimeOut) {
    for (const auto mode : {LocalHttpServer::Mode::Silent, LocalHttpServer::Mode::StallBody}) {
        server.SetMode(mode);
        auto request = HttpRequest::Get(server.Url(), 0.3f);
        ASSERT_TRUE(FramesUntilDone(*request));
        EXPECT_FALSE(request->response().transferred);
        EXPECT_EQ(request->response().errorCode, 28);  // operation timed out
        EXPECT_TRUE(request->response().body.empty());
    }
}

TEST_F(HttpRequestTest, BodiesOverTheCapFailAndOnesAtTheCapPass) {
    server.Respond(200, std::string(1000, 'x'));
    // The cap is inclusive: 1000 bytes pass a cap of 1000, and the same body fails a cap of 999.
    auto atCap = HttpRequest::Get(server.Url(), 5, 1000);
    ASSERT_TRUE(FramesUntilDone(*atCap));
    EXPECT_TRUE(atCap->response().succeeded());
    EXPECT_EQ(atCap->response().body.size(), 1000u);

    auto overCap = HttpRequest::Get(server.Url(), 5, 999);
    ASSERT_TRUE(FramesUntilDone(*overCap));
    EXPECT_FALSE(overCap->response().succeeded());
    EXPECT_TRUE(overCap->response().tooLarge);
    EXPECT_TRUE(overCap->response().body.empty());

    // Announced too large, and too large without an announced length.
    for (const bool sendLength : {true, false}) {
        // One byte over the default cap, which applies because the request names none. Without an
        // announced length the excess can only be noticed while the body arrives.
        server.Respond(200, std::string(HttpRequest::kDefaultMaxBody + 1, ' '), {}, sendLength);
        auto overDefault = HttpRequest::Get(server.Url(), 5);
        ASSERT_TRUE(FramesUntilDone(*overDefault));
        EXPECT_TRUE(overDefault->response().tooLarge) << sendLength;
        EXPECT_FALSE(overDefault->response().succeeded()) << sendLength;
    }
}

TEST_F(HttpRequestTest, RedirectsAreFollowedOnlyToHttp) {
    // A second server with a body of its own, so the text below proves that the redirect was
    // followed.
    LocalHttpServer target;
    target.Respond(200, "moved here");
    server.Respond(302, "", "Location: " + target.Url() + "\r\n");
    auto followed = HttpRequest::Get(server.Url(), 5);
    ASSERT_TRUE(FramesUntilDone(*followed));
    EXPECT_TRUE(followed->response().succeeded());
    EXPECT_EQ(followed->response().body, "moved here");

    server.Respond(302, "", "Location: file:///etc/hostname\r\n");
    auto refused = HttpRequest::Get(server.Url(), 5);
    ASSERT_TRUE(FramesUntilDone(*refused));
    // The 302 itself did arrive, yet a redirect to a refused scheme counts as no transfer, and
    // nothing of the local file may show up as a body.
    EXPECT_FALSE(refused->response().transferred);
    EXPECT_TRUE(refused->response().body.empty());
}

TEST_F(HttpRequestTest, OnlyHttpUrlsAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "not a url"}) {
        auto request = HttpRequest::Get(url, 1);
        // Even a URL that can't be fetched yields a request that completes through the frames, so
        // a caller needs no separate path for bad input.
        ASSERT_TRUE(FramesUntilDone(*request)) << url;
        EXPECT_FALSE(request->response().transferred) << url;
        EXPECT_TRUE(request->response().body.empty()) << url;
    }
}

TEST_F(HttpRequestTest, DestroyingARequestInFlightDropsItsCompletion) {
    server.SetMode(LocalHttpServer::Mode::Silent);
    // The short time-out bounds how long the worker can stay on the silent server after the
    // request is gone.
    auto request = HttpRequest::Get(server.Url(), 0.2f);
    // Destroying the request before the server has seen it would not test a transfer in flight.
    // WaitFor is used because it runs no frames.
    ASSERT_TRUE(WaitFor([&] { return server.requestCount() == 1; }))
        << "the request never reached the server";
    request.reset();
    // The worker hangs up once its transfer has ended (cancelled, or at its time-out at the latest); a
    // completion that was not dropped is posted right after.
    ASSERT_TRUE(WaitFor([&] { return server.ClientsHungUp(); })) << "the transfer never ended";
    // No frame has run since the request began, so a posted completion would still be pending
    // here.
    EXPECT_EQ(engine->mainThread().PendingCount(), 0u);
}
}  // namespace
