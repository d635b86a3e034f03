#pragma once
// A deterministic HTTP client for the headless runner and the unit tests. Every request is
// answered from the client's state at the moment it was sent and completes at the next poll().
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Net.h"

namespace haul {

class ScriptedHttpClient : public HttpClient {
public:
    /// The error text of a transport failure.
    static constexpr const char* kTransportError = "Couldn't connect to server";

    /// Starts failing in transport, status 200, no Date header.
    ScriptedHttpClient() = default;

    std::shared_ptr<HttpRequest> get(const std::string& url) override;
    void poll() override;

    /// Later requests carry this Date header; ends a transport failure.
    void setDate(std::string value);
    /// Later requests carry no Date header.
    void removeDate();
    /// The status of later successful requests.
    void setStatus(long code);
    /// Later requests fail in transport until the next setDate().
    void setFailing();

    /// Every URL requested so far, oldest first.
    std::vector<std::string> requests() const;

private:
    struct Pending {
        std::shared_ptr<HttpRequest> request;
        bool failing;
        long status;
        std::optional<std::string> date;
    };

    mutable std::mutex mutex_;
    bool failing_ = true;
    long status_ = 200;
    std::optional<std::string> date_;
    std::vector<Pending> pending_;
    // Whether pending_ holds a request, kept with it under the lock and read without it, so
    // that a poll with nothing to answer takes no lock. A request sent by another thread
    // while a poll looks is answered at the next poll, as if sent after it.
    std::atomic<bool> anyPending_ = false;
    std::vector<std::string> requests_;
};

}  // namespace haul
