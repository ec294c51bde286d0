// HttpRequest in the browser: the page's fetch (emscripten's Fetch API) in place of curl on a worker
// thread. The browser calls back on a later turn of its event loop; the completion then goes through
// the main-thread queue as on the desktop, so isDone() still changes only between frames.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/loop/Engine.h"
#include "platform/net/HttpRequest.h"
#include "platform/thread/MainThreadQueue.h"

struct HttpRequest::State {
    // Set by the owner's destructor; a completion that arrives after it is dropped.
    bool cancelled = false;
    MainThreadQueue* queue = nullptr;
    size_t maxBody = 0;
    bool done = false;
    HttpResponse response;
};

namespace {

// The fetch's user data: the request's state, kept alive until the browser is done with the fetch.
struct Pending {
    std::shared_ptr<HttpRequest::State> state;
};

void Deliver(const std::shared_ptr<HttpRequest::State>& state, HttpResponse response) {
    if (state->cancelled) return;
    state->queue->Post([state, response = std::move(response)]() mutable {
        state->response = std::move(response);
        state->done = true;
    });
}

HttpResponse FromFetch(const emscripten_fetch_t* fetch, size_t maxBody) {
    HttpResponse r;
    r.status = fetch->status;
    // Status 0: no answer at all (no connection, refused by the browser's rules, or timed out).
    if (fetch->status == 0) {
        r.errorCode = 7;  // as the desktop's transfer library says for "could not connect"
        r.error = fetch->statusText[0] ? fetch->statusText : "no response";
        return r;
    }
    const auto size = static_cast<size_t>(fetch->numBytes);
    if (size > maxBody) {
        r.tooLarge = true;
        r.errorCode = 63;  // the desktop's "maximum file size exceeded"
        r.error = "response body larger than " + std::to_string(maxBody) + " bytes";
        return r;
    }
    r.transferred = true;
    r.body.assign(fetch->data, size);
    return r;
}

void OnFinished(emscripten_fetch_t* fetch) {
    auto* pending = static_cast<Pending*>(fetch->userData);
    Deliver(pending->state, FromFetch(fetch, pending->state->maxBody));
    delete pending;
    emscripten_fetch_close(fetch);
}

void OnProgress(emscripten_fetch_t* fetch) {
    // A body announced larger than the cap is refused before it is read.
    auto* pending = static_cast<Pending*>(fetch->userData);
    if (fetch->totalBytes > pending->state->maxBody && !pending->state->cancelled) {
        HttpResponse r;
        r.status = fetch->status;
        r.tooLarge = true;
        r.errorCode = 63;
        r.error = "response body larger than " + std::to_string(pending->state->maxBody) + " bytes";
        Deliver(pending->state, std::move(r));
        pending->state->cancelled = true;  // what the browser still reports is dropped
    }
}

bool IsHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

std::unique_ptr<HttpRequest> HttpRequest::Get(const std::string& url, float timeoutSeconds,
                                              MainThreadQueue& queue, size_t maxBodyBytes) {
    auto state = std::make_shared<State>();
    state->queue = &queue;
    state->maxBody = maxBodyBytes;
    if (!IsHttpUrl(url)) {
        // Fails as the desktop's does, and as late: on a later frame, never inside this call.
        HttpResponse r;
        r.errorCode = 1;
        r.error = "Protocol not supported: only http and https URLs are fetched";
        Deliver(state, std::move(r));
        return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(state)));
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs =
        static_cast<unsigned long>(std::max(1L, std::lround(static_cast<double>(timeoutSeconds) * 1000.0)));
    attr.onsuccess = OnFinished;
    attr.onerror = OnFinished;
    attr.onprogress = OnProgress;
    attr.userData = new Pending{state};
    emscripten_fetch(&attr, url.c_str());
    return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(state)));
}

std::unique_ptr<HttpRequest> HttpRequest::Get(const std::string& url, float timeoutSeconds,
                                              size_t maxBodyBytes) {
    return Get(url, timeoutSeconds, Engine::Current().mainThread(), maxBodyBytes);
}

HttpRequest::~HttpRequest() {
    state_->cancelled = true;
}

bool HttpRequest::isDone() const {
    return state_->done;
}

const HttpResponse& HttpRequest::response() const {
    return state_->response;
}
