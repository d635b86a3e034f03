#pragma once
// The real HTTP client, on libcurl. Transfers run on a small pool of worker threads; their
// results are queued and handed to the requests in poll(), on the main thread, so a request
// never changes state in the middle of a frame.
//
// HTTPS certificates and host names are verified, redirects are not followed, and a transfer
// gives up after 10 s: a hard wall for the whole transfer, however the bytes trickle in.
// Bodies are taken as sent (no Accept-Encoding is asked for and none is decoded) and kept up to
// kMaxBodyBytes: at that size the transfer stops and the request completes with the headers
// and that much of the body (the one caller, the network clock, reads the Date header only).
// Response headers above kMaxHeaderBytes in all fail the request. Destroying the client
// aborts the transfers in flight and joins the workers; requests that had not been published
// by then stay undone.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Net.h"

namespace haul {

class CurlHttpClient : public HttpClient {
public:
    static constexpr long kTimeoutSeconds = 10;
    static constexpr long kConnectTimeoutSeconds = 5;
    static constexpr unsigned kWorkers = 4;
    static constexpr std::size_t kMaxBodyBytes = 4096;
    static constexpr std::size_t kMaxHeaderBytes = 16384;

    /// `timeout`: the wall for each whole transfer (tests shorten it).
    explicit CurlHttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(kTimeoutSeconds));
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url) override;
    void poll() override;

private:
    struct Job {
        std::shared_ptr<HttpRequest> request;  // carried through, never read by a worker
        std::string url;
    };
    struct Result {
        std::shared_ptr<HttpRequest> request;
        std::string error;  // empty on success
        long status = 0;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };

    void workerLoop();
    Result perform(Job job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Result> finished_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    std::chrono::milliseconds timeout_;
    std::vector<std::thread> workers_;
};

}  // namespace haul
