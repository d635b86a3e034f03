#include "platform/Net.h"

#include <atomic>

#include "runtime/ScriptedHttpClient.h"

namespace haul {

namespace {

std::atomic<HttpClient*> g_client{nullptr};
std::atomic<NetworkReachability> g_reachability{NetworkReachability::ReachableViaLocalAreaNetwork};

// Answers requests made while no client is installed: it is never given a date, so every
// request it takes fails in transport at its next poll.
ScriptedHttpClient& fallbackClient() {
    static ScriptedHttpClient fallback;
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
