#include "platform/Net.h"

#include <algorithm>

namespace haul {

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace

bool HttpRequest::isDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::string HttpRequest::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

long HttpRequest::responseCode() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::optional<std::string> HttpRequest::GetResponseHeader(std::string_view name) const {
    std::lock_guard lock(mutex_);
    // A repeated header answers with its first occurrence.
    for (const auto& [key, value] : headers_)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

std::string HttpRequest::body() const {
    std::lock_guard lock(mutex_);
    return body_;
}

// A request completes once; a later complete() or fail() is ignored.
void HttpRequest::complete(long status, std::vector<std::pair<std::string, std::string>> headers, std::string body) {
    std::lock_guard lock(mutex_);
    if (done_) return;
    done_ = true;
    error_.clear();
    status_ = status;
    headers_ = std::move(headers);
    body_ = std::move(body);
}

void HttpRequest::fail(std::string error) {
    std::lock_guard lock(mutex_);
    if (done_) return;
    done_ = true;
    // An empty error would read as success, so a failure always carries some text.
    error_ = error.empty() ? std::string("transport error") : std::move(error);
    status_ = 0;
    headers_.clear();
    body_.clear();
}

}  // namespace haul
