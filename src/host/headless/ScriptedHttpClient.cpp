/*
 * Answers requests from scripted state instead of a network: get() queues a request with a copy of
 * that state, and poll() finishes it with an empty body or an error. One mutex guards the state,
 * the queue and the log of URLs.
 */
#include "host/headless/ScriptedHttpClient.h"

#include <utility>

namespace haul {

std::shared_ptr<HttpRequest> ScriptedHttpClient::get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>(url);
    std::lock_guard lock(mutex_);
    requests_.push_back(url);
    pending_.push_back(Pending{request, failing_, status_, date_});
    anyPending_.store(true, std::memory_order_release);
    return request;
}

void ScriptedHttpClient::poll() {
    if (!anyPending_.load(std::memory_order_acquire)) return;
    std::vector<Pending> due;
    {
        std::lock_guard lock(mutex_);
        // Emptied under the lock but answered after its release, so code run by complete() or
        // fail() can call get() without deadlocking; that request waits for the next poll.
        due.swap(pending_);
        anyPending_.store(false, std::memory_order_relaxed);
    }
    for (auto& p : due) {
        if (p.failing) {
            p.request->fail(kTransportError);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> headers;
        if (p.date) headers.emplace_back("Date", std::move(*p.date));
        p.request->complete(p.status, std::move(headers), std::string());
    }
}

void ScriptedHttpClient::setDate(std::string value) {
    std::lock_guard lock(mutex_);
    date_ = std::move(value);
    failing_ = false;
}

void ScriptedHttpClient::removeDate() {
    std::lock_guard lock(mutex_);
    date_.reset();
}

void ScriptedHttpClient::setStatus(long code) {
    std::lock_guard lock(mutex_);
    // Leaves failing_ alone, so a status set during a failure shows only after setDate().
    status_ = code;
}

void ScriptedHttpClient::setFailing() {
    std::lock_guard lock(mutex_);
    failing_ = true;
}

std::vector<std::string> ScriptedHttpClient::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace haul
