#pragma once
// Internet reachability and HTTP GET with response headers.
// A request completes on the main thread, at the start of a frame, never inside the call
// that sent it; a timed routine can co_await it (see Routine.h).
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace haul {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

/// One HTTP GET. Shared between the caller and the client that answers it.
class HttpRequest {
public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool isDone() const;
    /// Empty unless the request failed in transport (no connection, time-out, TLS error).
    std::string error() const;
    /// The HTTP status; 0 when the request failed in transport or is not done.
    long responseCode() const;
    /// Header lookup by name, ignoring case. None before completion and after a transport failure.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    std::string body() const;

    /// Called by clients, on the main thread.
    void complete(long status, std::vector<std::pair<std::string, std::string>> headers, std::string body);
    void fail(std::string error);

private:
    mutable std::mutex mutex_;
    std::string url_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string body_;
};

/// Sends requests. poll() runs at the start of every frame on the main thread and is where
/// finished requests are completed.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpRequest> get(const std::string& url) = 0;
    virtual void poll() = 0;
};

class Network {
public:
    static NetworkReachability internetReachability();
    static std::shared_ptr<HttpRequest> Get(const std::string& url);

    /// Installed by the runtime. Not owned.
    static void setClient(HttpClient* client);
    static HttpClient* client();
    static void setReachability(NetworkReachability r);
};

}  // namespace haul
