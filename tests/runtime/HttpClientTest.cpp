/*
 * Checks how an HTTP request gets its answer, first on a request completed by hand, then through a
 * scripted client and the Network front, and last through the curl client against a server on
 * 127.0.0.1. With a client the path is the same each time: get() returns a request that is not
 * done, later poll() calls finish it, and then its status, headers, body and error are read. A
 * transport failure shows as a non-empty error, while an HTTP status such as 503 is a finished
 * request with an empty error. The curl tests share a fixture whose server runs on its own thread
 * and is released, stopped and joined after each test.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Net.h"
#include "runtime/net/CurlHttpClient.h"
#include "host/headless/ScriptedHttpClient.h"

namespace haul {
namespace {

// Compared as text only: the tests ask for the header exactly as it was sent, so they need neither
// a clock nor date parsing.
constexpr const char* kDate = "Sun, 05 Jan 2025 23:30:00 GMT";
// Marked as gzip, and no gzip at all: decoding it would fail the transfer.
constexpr const char* kNotReallyGzip = "\x1f\x8b plain bytes";

// --- HttpRequest -------------------------------------------------------------------------

TEST(HttpRequest, HeaderLookupIgnoresCase) {
    // No client takes part here: complete() is called by hand, and .invalid is a reserved domain
    // that never resolves.
    HttpRequest request("http://example.invalid/");
    // Before completion a lookup gives an empty optional, not an empty string.
    EXPECT_FALSE(request.GetResponseHeader("Date"));
    // Two of the headers differ only in case. Lookup must give the first, so asking for X-TWO
    // below reads "first" and not "second".
    request.complete(200, {{"Date", kDate}, {"X-Two", "first"}, {"x-two", "second"}}, "body");

    struct Case {
        const char* name;
        std::optional<std::string> value;
    };
    // "Dat" and "Dates" are one letter short of and one letter past "Date": a name has to match as
    // a whole, not as a prefix.
    for (const Case& c : std::vector<Case>{{"date", kDate},
                                           {"DATE", kDate},
                                           {"Date", kDate},
                                           {"X-TWO", "first"},
                                           {"Dat", std::nullopt},
                                           {"Dates", std::nullopt}})
        EXPECT_EQ(request.GetResponseHeader(c.name), c.value) << c.name;
}

// The first outcome sticks. After fail() the later complete(200) changes neither the status, which
// stays 0, nor the headers. fail("") must still leave a non-empty error, because callers tell a
// failure by error() not being empty.
TEST(HttpRequest, CompletesOnce) {
    HttpRequest request("http://example.invalid/");
    request.fail("");
    request.complete(200, {{"Date", kDate}}, "late");
    EXPECT_TRUE(request.isDone());
    EXPECT_FALSE(request.error().empty());
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_FALSE(request.GetResponseHeader("date"));
}

// --- ScriptedHttpClient ------------------------------------------------------------------

TEST(ScriptedHttpClient, StartsFailingAndAnswersOnlyAtNextPoll) {
    ScriptedHttpClient client;
    auto request = client.get("https://time.example/");
    // get() records the address at once but finishes nothing; only poll() may do that, as with a
    // real transfer.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(client.requests(), std::vector<std::string>{"https://time.example/"});

    client.poll();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), ScriptedHttpClient::kTransportError);
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_FALSE(request->GetResponseHeader("date"));
}

// One client goes through the steps in order and keeps its state between them, so moving or adding
// a row changes what the later rows expect. For example, the 404 set during the failure does not
// show until the new date ends it, and then the last row reads 404 with that date.
TEST(ScriptedHttpClient, StateSequences) {
    struct Step {
        const char* what;
        std::function<void(ScriptedHttpClient&)> change;
        // When true, the request must carry an error, and the row then expects status 0 and no
        // date.
        bool fails;
        long status;
        std::optional<std::string> date;
    };
    const std::vector<Step> steps = {
        {"date ends the initial failure", [](auto& c) { c.setDate(kDate); }, false, 200, kDate},
        {"error status keeps the date", [](auto& c) { c.setStatus(503); }, false, 503, kDate},
        {"no date", [](auto& c) { c.removeDate(); }, false, 503, std::nullopt},
        {"status back to 200", [](auto& c) { c.setStatus(200); }, false, 200, std::nullopt},
        {"failing", [](auto& c) { c.setFailing(); }, true, 0, std::nullopt},
        {"status does not end a failure", [](auto& c) { c.setStatus(404); }, true, 0, std::nullopt},
        {"removeDate does not end a failure", [](auto& c) { c.removeDate(); }, true, 0, std::nullopt},
        {"new date ends the failure", [](auto& c) { c.setDate("Mon, 06 Jan 2025 00:00:01 GMT"); }, false, 404,
         "Mon, 06 Jan 2025 00:00:01 GMT"},
    };
    ScriptedHttpClient client;
    for (const Step& step : steps) {
        step.change(client);
        auto request = client.get("https://time.example/");
        client.poll();
        ASSERT_TRUE(request->isDone()) << step.what;
        EXPECT_EQ(!request->error().empty(), step.fails) << step.what;
        EXPECT_EQ(request->responseCode(), step.status) << step.what;
        EXPECT_EQ(request->GetResponseHeader("date"), step.date) << step.what;
    }
    // Failed requests are recorded too: eight steps, eight addresses.
    EXPECT_EQ(client.requests().size(), steps.size());
}

// Each answer is fixed when get() is called, not when poll() delivers it. Three requests sent in
// three different states are finished by a single poll, and each must show its own state.
TEST(ScriptedHttpClient, AnswerIsTheStateWhenSent) {
    ScriptedHttpClient client;
    auto failed = client.get("a");
    client.setDate(kDate);
    auto dated = client.get("b");
    client.removeDate();
    client.setStatus(500);
    auto undated = client.get("c");
    // Set after the last get(): if answers were made up at poll time, all three requests would
    // fail here.
    client.setFailing();

    client.poll();
    EXPECT_FALSE(failed->error().empty());
    EXPECT_EQ(dated->responseCode(), 200);
    EXPECT_EQ(dated->GetResponseHeader("Date"), kDate);
    EXPECT_EQ(undated->responseCode(), 500);
    EXPECT_FALSE(undated->GetResponseHeader("Date"));
    EXPECT_EQ(client.requests(), (std::vector<std::string>{"a", "b", "c"}));
}

// --- Network -----------------------------------------------------------------------------

TEST(Network, ForwardsToTheInstalledClientAndFailsWithoutOne) {
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

    // Without an installed client Network still returns a request and a client to poll. The
    // failure arrives with the poll, not inside Get, so callers need no separate path for it.
    auto orphan = Network::Get("https://time.example/");
    EXPECT_FALSE(orphan->isDone());
    Network::client()->poll();
    EXPECT_TRUE(orphan->isDone());
    EXPECT_FALSE(orphan->error().empty());

    ScriptedHttpClient scripted;
    scripted.setDate(kDate);
    Network::setClient(&scripted);
    auto request = Network::Get("https://time.example/");
    Network::client()->poll();
    // Taken out before scripted goes out of scope, since Network was given its address. The
    // request can still be read afterwards.
    Network::setClient(nullptr);
    EXPECT_EQ(scripted.requests(), std::vector<std::string>{"https://time.example/"});
    EXPECT_EQ(request->GetResponseHeader("date"), kDate);
}

// --- CurlHttpClient against a loopback server --------------------------------------------

class CurlHttpClientTest : public ::testing::Test {
protected:
    // All routes are registered before the server thread starts. The port is bound on the test's
    // own thread, so port_ is known before a test builds an address; only the accept loop runs on
    // thread_.
    void SetUp() override {
        // libcurl reads proxy settings from the environment. Without this exception a proxy set on
        // the machine would be asked for the loopback addresses; the 1 replaces a value that is
        // already there.
        setenv("no_proxy", "127.0.0.1", 1);
        server_.Get("/date", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kDate);
            res.set_content("hello", "text/plain");
        });
        server_.Get("/unavailable", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_header("Date", kDate);
            res.set_content("busy", "text/plain");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/date", 302); });
        // Raises stalled_ to tell the test that the request has arrived, then holds the answer
        // until release_ is set, or for 500 waits of 10 ms, about five seconds.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            stalled_ = true;
            for (int i = 0; i < 500 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // 1 << 20 is 1048576 bytes. The client is expected to hand back just the first
        // kMaxBodyBytes of them.
        server_.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kDate);
            res.set_content(std::string(1 << 20, 'x'), "text/plain");
        });
        // A chunked body announces no length, so the client cannot know beforehand that it is too
        // long. The provider is called again for as long as it returns true, adding 64 KiB each
        // time.
        server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kDate);
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                const std::string block(64 * 1024, 'x');
                sink.write(block.data(), block.size());
                return !release_.load();
            });
        });
        server_.Get("/compressed", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kDate);
            res.set_header("Content-Encoding", "gzip");
            res.set_content(kNotReallyGzip, "text/plain");
        });
        // The excess is 85 * 1024 = 87040 spaces after a sound date. A client that cut or trimmed
        // the line would still show a plausible value, so the test asks for a failed transfer
        // instead.
        server_.Get("/long-header", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kDate + std::string(85 * 1024, ' '));
            res.set_content("hello", "text/plain");
        });
        // Sends one byte about every 20 ms, so the connection is never idle for long and never
        // finishes by itself. Only a limit on the whole transfer ends it: in 500 ms about 25 bytes
        // arrive.
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kDate);
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                sink.write("x", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return !release_.load();
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    // release_ comes first: handlers that wait on it would otherwise keep the server thread busy
    // and hold up the join. thread_ is not joinable when SetUp stopped at the port check.
    void TearDown() override {
        release_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Polls like the frame loop would, a bounded number of times.
    static void pollUntilDone(HttpClient& client, const HttpRequest& request) {
        // At most 2000 rounds of 10 ms, about twenty seconds. Running out of rounds is not
        // reported here, so callers check isDone() themselves.
        for (int i = 0; i < 2000 && !request.isDone(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            client.poll();
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Set on a server thread and read by the test; release_ goes the other way. Both are atomic
    // for that reason.
    std::atomic<bool> stalled_{false};
    std::atomic<bool> release_{false};
};

TEST_F(CurlHttpClientTest, CompletesWithStatusHeadersAndBody) {
    struct Case {
        const char* path;
        long status;
        std::optional<std::string> date;
        std::optional<std::string> location;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/date", 200, kDate, std::nullopt, "hello"},
        {"/unavailable", 503, kDate, std::nullopt, "busy"},
        {"/moved", 302, std::nullopt, "/date", ""},  // the redirect itself, not followed
    };
    CurlHttpClient client;
    for (const Case& c : cases) {
        auto request = client.get(url(c.path));
        // Even a fast local answer must not show before the first poll().
        EXPECT_FALSE(request->isDone()) << c.path;
        pollUntilDone(client, *request);
        ASSERT_TRUE(request->isDone()) << c.path;
        EXPECT_EQ(request->error(), "") << c.path;
        EXPECT_EQ(request->responseCode(), c.status) << c.path;
        EXPECT_EQ(request->GetResponseHeader("date"), c.date) << c.path;
        EXPECT_EQ(request->GetResponseHeader("LOCATION"), c.location) << c.path;
        EXPECT_EQ(request->body(), c.body) << c.path;
    }
}

// Reaching the cap counts as success: the request ends with an empty error, status 200, its
// headers and exactly kMaxBodyBytes of body, although the client stopped reading early.
TEST_F(CurlHttpClientTest, BodiesAreTakenAsSentAndCutAtTheirCap) {
    struct Case {
        const char* path;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/large", std::string(CurlHttpClient::kMaxBodyBytes, 'x')},  // the transfer stops there
        // A body without end: reading stops at the cap, long before the transfer's wall.
        {"/endless", std::string(CurlHttpClient::kMaxBodyBytes, 'x')},
        {"/compressed", kNotReallyGzip},  // never decompressed
    };
    CurlHttpClient client;
    for (const Case& c : cases) {
        auto request = client.get(url(c.path));
        pollUntilDone(client, *request);
        ASSERT_TRUE(request->isDone()) << c.path;
        EXPECT_EQ(request->error(), "") << c.path;
        EXPECT_EQ(request->responseCode(), 200) << c.path;
        EXPECT_EQ(request->GetResponseHeader("date"), kDate) << c.path;
        EXPECT_EQ(request->body(), c.body) << c.path;
    }
}

TEST_F(CurlHttpClientTest, OverlongHeadersAndTransfersPastTheWallFail) {
    // The wall is shortened to 500 ms so that /trickle runs into it quickly.
    CurlHttpClient client(std::chrono::milliseconds(500));
    for (const char* path : {"/long-header", "/trickle"}) {
        auto request = client.get(url(path));
        pollUntilDone(client, *request);
        ASSERT_TRUE(request->isDone()) << path;
        EXPECT_FALSE(request->error().empty()) << path;
        // In /trickle the Date header had been sent long before the wall. A failed transfer must
        // not show the headers it had already received.
        EXPECT_FALSE(request->GetResponseHeader("date")) << path;
    }
}

TEST_F(CurlHttpClientTest, RefusedConnectionFailsInTransport) {
    // A bound socket that never listens: connecting to its port is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // addr holds port 0, so the system picks a free port; getsockname() below reads back which one
    // it was.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);

    CurlHttpClient client;
    auto request = client.get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    // The socket stays open until the transfer has ended, so no other program can be given the
    // port and answer on it.
    pollUntilDone(client, *request);
    ::close(fd);

    ASSERT_TRUE(request->isDone());
    EXPECT_FALSE(request->error().empty());
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_FALSE(request->GetResponseHeader("date"));
}

// The request is shared and outlives its client. Destroying the client neither completes nor fails
// it, so nobody should wait for a request whose client is gone.
TEST_F(CurlHttpClientTest, DestroyingWithATransferInFlightLeavesItUndone) {
    std::shared_ptr<HttpRequest> request;
    {
        CurlHttpClient client;
        request = client.get(url("/stall"));
        // Waits up to about five seconds for the server to have the request. Otherwise the client
        // might be destroyed before the transfer had really begun.
        for (int i = 0; i < 500 && !stalled_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(stalled_);
    }
    EXPECT_FALSE(request->isDone());
}

}  // namespace
}  // namespace haul
