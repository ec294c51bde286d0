#include "platform/net/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/loop/Engine.h"
#include "platform/replay/ByteReader.h"
#include "platform/replay/ByteWriter.h"
#include "platform/replay/SessionTape.h"
#include "platform/thread/MainThreadQueue.h"

struct HttpRequest::State {
    // Set by the owner's destructor; the worker checks it while it transfers and before it posts.
    std::atomic<bool> cancelled{false};
    std::mutex postMutex;
    MainThreadQueue* queue = nullptr;
    // Main thread only: written by the posted completion.
    bool done = false;
    HttpResponse response;
};

namespace {
struct Transfer {
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t.maxBody - t.body.size()) {
        t.tooLarge = true;
        return 0;  // makes the transfer fail with a write error
    }
    t.body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse Perform(const std::string& url, long timeoutMs, size_t maxBody,
                     const std::atomic<bool>& cancelled) {
    HttpResponse r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.errorCode = CURLE_FAILED_INIT;
        r.error = curl_easy_strerror(CURLE_FAILED_INIT);
        return r;
    }
    Transfer t;
    t.maxBody = maxBody;
    t.cancelled = &cancelled;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // A body announced larger than the cap is refused before it is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);

    // The HTTP status alone says nothing about the body: a 404 is a finished transfer, while a body
    // that stalls past the time-out arrives with a 200 status and fails here.
    r.tooLarge = t.tooLarge || code == CURLE_FILESIZE_EXCEEDED;
    r.transferred = code == CURLE_OK && !r.tooLarge;
    if (r.transferred) {
        r.body = std::move(t.body);
    } else {
        r.errorCode = static_cast<int>(code);
        r.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        if (r.tooLarge) r.error = "response body larger than " + std::to_string(maxBody) + " bytes";
    }
    return r;
}
constexpr const char* kChannel = "http";

// The whole response as an outside event's payload, so that a recording keeps it and a replay gets it back.
std::string Encode(const HttpResponse& r) {
    ByteWriter out;
    out.U8(static_cast<uint8_t>((r.transferred ? 1 : 0) | (r.tooLarge ? 2 : 0)));
    out.Signed(r.status);
    out.Signed(r.errorCode);
    out.Text(r.error);
    out.Text(r.body);
    return out.str();
}

HttpResponse Decode(const std::string& payload, size_t maxBody) {
    ByteReader in(payload);
    HttpResponse r;
    const uint8_t flags = in.U8();
    const int64_t status = in.Signed(), code = in.Signed();
    r.error = in.Text(4096);
    r.body = in.Text(maxBody);
    if (!in.ok() || !in.atEnd() || flags > 3 || status < 0 || status > 999 || code < -1000000 ||
        code > 1000000) {
        // Only a recording made by hand gets here; the game sees a failed transfer, as with no network.
        HttpResponse failed;
        failed.errorCode = -1;
        failed.error = "the recorded answer cannot be read";
        return failed;
    }
    r.transferred = flags & 1;
    r.tooLarge = flags & 2;
    r.status = static_cast<long>(status);
    r.errorCode = static_cast<int>(code);
    return r;
}
}  // namespace

std::unique_ptr<HttpRequest> HttpRequest::Get(const std::string& url, float timeoutSeconds,
                                              MainThreadQueue& queue, size_t maxBodyBytes) {
    InitCurlOnce();
    auto state = std::make_shared<State>();
    state->queue = &queue;
    // curl reads 0 as "no time-out"; keep at least a millisecond.
    const long timeoutMs = std::max(1L, std::lround(static_cast<double>(timeoutSeconds) * 1000.0));
    const auto complete = [state, maxBodyBytes](const std::string& payload) {
        if (state->cancelled) return;
        state->response = Decode(payload, maxBodyBytes);
        state->done = true;
    };
    SessionTape* tape = SessionTape::Current();
    const uint32_t ticket = tape ? tape->NextTicket(kChannel) : 0;
    // A replay sends nothing: the answer the recording kept arrives at the frame it arrived then.
    if (tape && tape->replaying()) {
        tape->Expect(kChannel, ticket, complete);
        return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(state)));
    }
    std::thread([state, url, timeoutMs, maxBodyBytes, ticket, complete] {
        const HttpResponse response = Perform(url, timeoutMs, maxBodyBytes, state->cancelled);
        // Under the mutex the owner cannot finish cancelling in between: either it is still alive and the
        // queue with it, or the completion is dropped.
        std::lock_guard lock(state->postMutex);
        if (state->cancelled) return;
        state->queue->PostOutside({kChannel, ticket, 0, Encode(response)}, complete);
    }).detach();
    return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(state)));
}

std::unique_ptr<HttpRequest> HttpRequest::Get(const std::string& url, float timeoutSeconds,
                                              size_t maxBodyBytes) {
    return Get(url, timeoutSeconds, Engine::Current().mainThread(), maxBodyBytes);
}

HttpRequest::~HttpRequest() {
    std::lock_guard lock(state_->postMutex);
    state_->cancelled = true;
}

bool HttpRequest::isDone() const {
    return state_->done;
}

const HttpResponse& HttpRequest::response() const {
    return state_->response;
}
