#pragma once
// HTTP GET on a worker thread. The completion is posted to the main-thread queue, so isDone() and
// response() change only on the main loop, between frames; a routine waits with
// co_await WaitUntil([&] { return request->isDone(); }).
// Destroying the request cancels a transfer in flight and drops its completion. A request must not
// outlive the queue it posts to (the engine's, for the usual owner: a component or its routine).

#include <cstddef>
#include <memory>
#include <string>

class MainThreadQueue;

struct HttpResponse {
    // The transfer ran to its end (any HTTP status). False on a connection failure, a time-out,
    // a stalled body or a body over the cap.
    bool transferred = false;
    // The body went over the size cap; `body` is then empty.
    bool tooLarge = false;
    long status = 0;
    std::string body;
    // The transfer library's code and message when the transfer failed.
    int errorCode = 0;
    std::string error;

    // Completed with a 2xx status and a body within the cap.
    bool succeeded() const { return transferred && status >= 200 && status < 300; }
};

class HttpRequest {
public:
    static constexpr size_t kDefaultMaxBody = 1u << 20;

    // Only http and https URLs are fetched (redirects included); anything else fails at once.
    // The time-out covers the whole transfer, connection included.
    static std::unique_ptr<HttpRequest> Get(const std::string& url, float timeoutSeconds,
                                            MainThreadQueue& queue, size_t maxBodyBytes = kDefaultMaxBody);
    // Posts to the current engine's main-thread queue.
    static std::unique_ptr<HttpRequest> Get(const std::string& url, float timeoutSeconds,
                                            size_t maxBodyBytes = kDefaultMaxBody);

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone() const;
    // Meaningful once isDone().
    const HttpResponse& response() const;

    struct State;

private:
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};
