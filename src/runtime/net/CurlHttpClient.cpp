/*
 * Runs HTTP GETs on worker threads and hands their outcome back on whichever thread calls poll().
 * get() queues a job and returns its request at once; a worker takes the job, runs one blocking
 * libcurl transfer in perform() and queues a Result, which poll() turns into complete() or fail().
 * mutex_ guards both queues and stopping_, while abort_ is atomic because the libcurl callbacks
 * read it without the lock. What a transfer gathers sits in a Transfer on the worker's stack,
 * which the callbacks reach through their user pointer.
 */
#include "runtime/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

namespace haul {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    bool cut = false;  // the body reached its cap and the rest was not read
    // Counts the lines of discarded interim responses too, so a long run of those also meets the
    // cap.
    std::size_t headerBytes = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    // Points at the client's abort_, which outlives the transfer because the destructor joins the
    // workers.
    const std::atomic<bool>* abort = nullptr;
    std::chrono::steady_clock::time_point deadline;

    bool stop() const { return abort->load() || std::chrono::steady_clock::now() >= deadline; }
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.stop()) return 0;
    // The stored size never exceeds the cap, so the subtraction below cannot wrap. With 4000 bytes
    // held and 200 arriving, 96 are kept and the body is cut; with exactly 96 arriving it is full
    // but not cut.
    if (t.body.size() + n > CurlHttpClient::kMaxBodyBytes) {
        t.body.append(data, CurlHttpClient::kMaxBodyBytes - t.body.size());
        t.cut = true;
        return 0;  // ends the transfer
    }
    t.body.append(data, n);
    return n;
}

// libcurl hands over one header line at a time, status lines included.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    t.headerBytes += n;
    // Returning less than n makes libcurl stop with CURLE_WRITE_ERROR; perform() recognises this
    // case by headerBytes.
    if (t.headerBytes > CurlHttpClient::kMaxHeaderBytes || t.stop()) return 0;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new response begins (after a 1xx or a proxy's answer): keep only the final one.
        t.headers.clear();
        return n;
    }
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        // Folded continuation of the previous header.
        if (!t.headers.empty()) {
            std::string_view more = trim(line);
            if (!more.empty()) {
                t.headers.back().second += ' ';
                t.headers.back().second += more;
            }
        }
        return n;
    }
    // The first colon splits the line, so "Date: Tue, 10:00:00" keeps the colons of its value.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;  // the blank line that ends the block
    std::string_view name = trim(line.substr(0, colon));
    if (!name.empty()) t.headers.emplace_back(std::string(name), std::string(trim(line.substr(colon + 1))));
    return n;
}

// libcurl calls this even while no data arrives, so a stalled transfer still notices the abort
// flag and the deadline.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop() ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {
    initCurlOnce();
    workers_.reserve(kWorkers);
    // The threads start at once and use the other members, which is why workers_ is declared last:
    // everything else is constructed by then.
    for (unsigned i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        stopping_ = true;
        jobs_.clear();
    }
    // Ends the running transfers through their callbacks; without it the joins could wait for the
    // whole timeout.
    abort_.store(true);
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

std::shared_ptr<HttpRequest> CurlHttpClient::get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>(url);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{request, url});
    }
    wake_.notify_one();
    return request;
}

void CurlHttpClient::poll() {
    std::vector<Result> done;
    {
        std::lock_guard lock(mutex_);
        // Only the swap holds the lock. The requests are completed after it is released, so
        // whatever that runs may call get(), which takes the same mutex.
        done.swap(finished_);
    }
    for (auto& r : done) {
        if (r.error.empty()) r.request->complete(r.status, std::move(r.headers), std::move(r.body));
        else r.request->fail(std::move(r.error));
    }
}

void CurlHttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The condition covers spurious wake-ups and jobs queued before this worker began to
            // wait.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so get() and poll() do not wait for the network.
        Result result = perform(std::move(job));
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        finished_.push_back(std::move(result));
    }
}

CurlHttpClient::Result CurlHttpClient::perform(Job job) {
    Result result;
    result.request = std::move(job.request);

    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "curl_easy_init failed";
        return result;
    }
    Transfer transfer;
    transfer.abort = &abort_;
    // The time starts when a worker takes the job, so waiting in the queue uses none of it.
    transfer.deadline = std::chrono::steady_clock::now() + timeout_;

    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout_.count()));
    // The shorter of the two limits: a 10 s timeout allows 5 s to connect, a 2 s timeout allows 2
    // s.
    curl_easy_setopt(
        curl, CURLOPT_CONNECTTIMEOUT_MS,
        long(std::min<std::chrono::milliseconds>(timeout_, std::chrono::seconds(kConnectTimeoutSeconds)).count()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // required with several threads
    // The body as sent: nothing is decompressed (a small compressed body can unpack to
    // gigabytes), and no encoding is asked for.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Haul");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // libcurl calls the progress function only while this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    // A body cut at its cap ends in a write error yet counts as success, unless the abort or
    // deadline has also struck. HTTP error statuses such as 404 arrive as CURLE_OK and complete
    // the request too.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.cut && !transfer.stop())) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        result.headers = std::move(transfer.headers);
        result.body = std::move(transfer.body);
    } else if (transfer.headerBytes > kMaxHeaderBytes) {
        // Tested before the general write error below, which has the same code and would report a
        // timeout instead.
        result.error = "the response headers are longer than " + std::to_string(kMaxHeaderBytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR) {
        result.error = abort_.load() ? curl_easy_strerror(code) : "the transfer took longer than its time limit";
    } else {
        result.error = curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace haul
