// This file embeds JavaScript (EM_JS, EM_ASM), which clang-format would break.
// clang-format off
// The browser build only (the native build uses CurlHttpClient).
#ifdef __EMSCRIPTEN__
#include "runtime/net/WebHttpClient.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace haul {

namespace {

// Starts a fetch; its answer is queued in Module.haulFetched as {id, status, headers, body}
// or {id, error}.
EM_JS(void, haulFetchStart, (int id, const char* address, int timeoutMs, int maxBody), {
    const wanted = UTF8ToString(address);
    let url;
    try {
        // Relative addresses are resolved against the page; text that is no valid address throws.
        url = new URL(wanted, document.baseURI);
    } catch (e) {
        // Treated like another origin below: the page's own address is fetched instead.
        url = null;
    }
    if (!url || url.origin !== location.origin) url = new URL(document.baseURI);
    Module.haulFetched = Module.haulFetched || [];
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    fetch(url.href, {cache : "no-store", redirect : "manual", signal : abort.signal})
        .then(async (r) => {
            const headers = [];
            r.headers.forEach((value, name) => headers.push([ name, value ]));
            let body = "";
            try {
                // If reading the body fails, it stays empty and the answer is still queued with
                // its status and headers.
                body = (await r.text()).slice(0, maxBody);
            } catch (e) {
            }
            clearTimeout(timer);
            if (r.type === "opaqueredirect") Module.haulFetched.push({id : id, status : 302, headers : [], body : ""});
            else Module.haulFetched.push({id : id, status : r.status, headers : headers, body : body});
        })
        .catch((e) => {
            clearTimeout(timer);
            Module.haulFetched.push({id : id, error : abort.signal.aborted ? "timed out" : String(e)});
        });
});

// The next queued answer as JSON in memory the caller frees, or null.
EM_JS(char*, haulFetchTake, (), {
    if (!Module.haulFetched || Module.haulFetched.length === 0) return 0;
    const text = JSON.stringify(Module.haulFetched.shift());
    const size = lengthBytesUTF8(text) + 1;
    const memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

}  // namespace

WebHttpClient::~WebHttpClient() = default;  // answers still on their way are dropped by poll()'s absence

// Registers the request under a fresh id and starts the fetch. Only the id crosses into the page's
// script; the map keeps the request alive until its answer comes back.
std::shared_ptr<HttpRequest> WebHttpClient::get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>(url);
    const int id = next_++;
    pending_[id] = request;
    haulFetchStart(id, url.c_str(), kTimeoutMs, int(kMaxBodyBytes));
    return request;
}

void WebHttpClient::poll() {
    // Takes answers in the order the page queued them until none is left, so one call can finish
    // several requests.
    while (char* text = haulFetchTake()) {
        // The false turns exceptions off: text that does not parse gives a discarded value, which
        // fails the is_object() test and is skipped.
        nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
        // The parsed value holds its own copies, so the buffer can be freed at once, ahead of
        // every continue below.
        std::free(text);
        if (!answer.is_object() || !answer.contains("id")) continue;
        auto it = pending_.find(answer["id"].get<int>());
        if (it == pending_.end()) continue;
        // The request is moved out and its entry erased before it is completed or failed, so an id
        // is answered once at most and the local pointer keeps the request alive meanwhile.
        std::shared_ptr<HttpRequest> request = std::move(it->second);
        pending_.erase(it);
        // An answer has either an error or the three response fields, so those are read only past
        // this point. A timeout arrives here as "timed out".
        if (answer.contains("error")) {
            request->fail(answer["error"].get<std::string>());
            continue;
        }
        std::vector<std::pair<std::string, std::string>> headers;
        // Each header is a two-element array, name then value, as haulFetchStart() pushed it. A
        // redirect has an empty list and completes with status 302.
        for (const auto& h : answer["headers"]) headers.emplace_back(h[0].get<std::string>(), h[1].get<std::string>());
        request->complete(answer["status"].get<long>(), std::move(headers), answer["body"].get<std::string>());
    }
}

}  // namespace haul

#endif  // __EMSCRIPTEN__
