#pragma once
// The HTTP client of the browser build, on the page's fetch API. A page may read the headers
// of its own origin's answers only, so every request goes to the page's own server: an
// address of another origin is fetched as the page's own address (its server answers with a
// Date header, which is what the network clock reads). Answers are queued by the page and
// handed to the requests in poll(), at the start of a frame, never inside get().
//
// As the libcurl client: redirects are not followed, a transfer gives up after 10 s, and the
// body is kept up to kMaxBodyBytes.
#include <map>
#include <memory>
#include <string>

#include "platform/Net.h"

namespace haul {

class WebHttpClient : public HttpClient {
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr std::size_t kMaxBodyBytes = 4096;

    WebHttpClient() = default;
    ~WebHttpClient() override;
    WebHttpClient(const WebHttpClient&) = delete;
    WebHttpClient& operator=(const WebHttpClient&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url) override;
    void poll() override;

private:
    int next_ = 1;
    std::map<int, std::shared_ptr<HttpRequest>> pending_;
};

}  // namespace haul
