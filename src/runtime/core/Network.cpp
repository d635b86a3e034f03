#include "platform/Net.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace haul {

namespace {

std::atomic<HttpClient*> g_client{nullptr};
std::atomic<NetworkReachability> g_reachability{NetworkReachability::ReachableViaLocalAreaNetwork};

// Answers requests made while no client is installed: every request it takes fails in
// transport at its next poll.
class OfflineClient : public HttpClient {
public:
    std::shared_ptr<HttpRequest> get(const std::string& url) override {
        auto request = std::make_shared<HttpRequest>(url);
        std::lock_guard lock(mutex_);
        pending_.push_back(request);
        return request;
    }
    void poll() override {
        std::vector<std::shared_ptr<HttpRequest>> due;
        {
            std::lock_guard lock(mutex_);
            due.swap(pending_);
        }
        for (auto& r : due) r->fail("Couldn't connect to server");
    }

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<HttpRequest>> pending_;
};

OfflineClient& fallbackClient() {
    static OfflineClient fallback;
    return fallback;
}

}  // namespace

NetworkReachability Network::internetReachability() { return g_reachability.load(); }

void Network::setReachability(NetworkReachability r) { g_reachability.store(r); }

void Network::setClient(HttpClient* client) { g_client.store(client); }

// Never null: without an installed client this is the fallback, so the frame loop that polls
// client() also completes (fails) the requests sent meanwhile.
HttpClient* Network::client() {
    HttpClient* installed = g_client.load();
    return installed ? installed : &fallbackClient();
}

std::shared_ptr<HttpRequest> Network::Get(const std::string& url) { return client()->get(url); }

}  // namespace haul
