/*
 * Sends requests with the Qt client to a small server in the test and checks replies, failures,
 * redirects and cancelling. A test sets the response, the server's handler records each request
 * and returns that response, and the fixture's helper waits for the client to report. The response
 * therefore has to be set before sending.
 */
#include "QMHost/portable/QtHttpClient.h"
#include "standins/common/HttpServer.h"
#include "tests/support/TestApplication.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

using host::HttpRequest;
using standin::HttpServer;
using Delivery = HttpServer::Response::Delivery;
using Kind = host::HttpError::Kind;

struct HttpClientTest : ::testing::Test {
    host::HttpResult send(const HttpRequest& request) {
        std::optional<host::HttpResult> result;
        // The subscription is held until the answer is in, as the handler writes to a local
        // variable of this call.
        const Subscription sending = client.send(request, {.onDone = [&](auto done) { result = std::move(done); }});
        // Callers may rely on the handler not running before they have the subscription in hand.
        EXPECT_FALSE(result) << "answered inside the call";
        EXPECT_TRUE(eventually([&] { return result.has_value(); }));
        return result.value();
    }

    TestApplication application;
    host::QtHttpClient client;
    std::vector<HttpServer::Request> requests;
    HttpServer::Response response;
    // Declared last and so destroyed first, as its handler uses the requests and the response
    // above.
    HttpServer server{[this](const HttpServer::Request& request) {
        requests.push_back(request);
        return response;
    }};
};

TEST_F(HttpClientTest, PostsHeadersAndBodyAndHandsBackAnyStatusWithItsBody) {
    const HttpRequest post{.method = HttpRequest::Method::post,
                           .url = server.url("/drop"),
                           .headers = {{"Content-Type", "application/zip"}, {"X-Key", "k"}, {"X-Note", ""}},
                           .body = std::string(200'000, '\0')};
    // An error status is still a reply: the request fails only when no complete answer comes.
    for (const int status : {200, 401, 403, 429, 503}) {
        requests.clear();
        response = {.status = status, .body = "why"};
        const host::HttpResult reply = send(post);
        ASSERT_TRUE(reply) << status << ": " << reply.error().description;
        EXPECT_EQ(reply->status, status);
        EXPECT_EQ(reply->body, "why") << status;
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].body, post.body);
        EXPECT_EQ(requests[0].headers.at("x-key"), "k");
        EXPECT_EQ(requests[0].headers.at("x-note"), "");
    }
}

TEST_F(HttpClientTest, TellsItsFailuresApart) {
    // This server is gone by the end of the line, which leaves an address where nobody listens.
    const std::string nobody = HttpServer({}).url("/");
    const std::string url = server.url("/");
    // Only failures of the connection itself count as offline. The silent server runs into the
    // timeout of 0.2 seconds, and eight bytes exceed the limit of seven; these and requests that
    // must not be sent at all are of the other kind.
    const struct {
        const char* name;
        HttpRequest request;
        HttpServer::Response response;
        Kind kind;
    } cases[] = {{"nobody listens", {.url = nobody}, {}, Kind::offline},
                 {"hung up", {.url = url}, {.delivery = Delivery::hangUp}, Kind::offline},
                 {"cut off", {.url = url}, {.body = "12345678", .delivery = Delivery::cutOff}, Kind::offline},
                 {"silent", {.url = url, .timeout = 0.2}, {.delivery = Delivery::silence}, Kind::other},
                 {"too long", {.url = url, .replyLimit = 7}, {.body = "12345678"}, Kind::other},
                 {"a local file", {.url = "file:///etc/passwd"}, {}, Kind::other},
                 {"a smuggled header", {.url = url, .headers = {{"A", "b\r\nC: d"}}}, {}, Kind::other}};
    for (const auto& each : cases) {
        response = each.response;
        const host::HttpResult reply = send(each.request);
        ASSERT_FALSE(reply) << each.name;
        EXPECT_EQ(reply.error().kind, each.kind) << each.name << ": " << reply.error().description;
    }
}

TEST_F(HttpClientTest, OnlyAGetIsRedirectedToAnotherServer) {
    int reached = 0;
    const HttpServer other([&](const auto&) { return HttpServer::Response{.body = std::to_string(++reached)}; });
    // Status 307 asks for the same method and body again, so following it would hand the posted
    // data to another server.
    response = {.status = 307, .body = "moved, and said so at length", .headers = {{"Location", other.url("/")}}};
    EXPECT_FALSE(
        send({.method = HttpRequest::Method::post, .url = server.url("/"), .headers = {{"Content-Type", "a/b"}}}));
    // The "1" shows that the post never got to the other server. The limit of one byte applies to
    // the final reply only, as the text that came with the redirect is longer.
    EXPECT_EQ(send({.url = server.url("/"), .replyLimit = 1}).value().body, "1");
}

TEST_F(HttpClientTest, NothingIsHeardOfACancelledRequest) {
    response = {.body = "12345678", .delivery = Delivery::stalled};
    std::int64_t received = 0;
    const host::HttpHandlers handlers{.onDone = [](auto) { ADD_FAILURE(); },
                                      .onProgress = [&](std::int64_t bytes) { received = bytes; }};
    Subscription stalled = client.send({.url = server.url("/")}, handlers);
    // Four of the eight bytes have arrived, so the request is cancelled in the middle of its body.
    ASSERT_TRUE(eventually([&] { return received == 4; }));
    stalled.cancel();
    // Even an address that can't work fails only later, so cancelling at once still keeps the
    // handler silent.
    client.send({.url = "nonsense"}, handlers).cancel();

    response = {};
    // Waiting for another request gives a late report from the cancelled ones time to show up.
    EXPECT_TRUE(send({.url = server.url("/")}));
}

} // namespace
} // namespace qm::testing
