#pragma once
// A small HTTP server on 127.0.0.1 and an ephemeral port, for tests of code that fetches over HTTP.
// It answers every GET the same way until told otherwise; it can also accept and never answer, or
// send the headers and part of the body and then stall.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    enum class Mode { Respond, Silent, StallBody };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path = "/config.json") const;

    // `headers`: extra header lines, each ending in "\r\n". Without a length the body ends with the
    // connection.
    void Respond(int status, std::string body, std::string headers = {}, bool sendLength = true);
    void SetMode(Mode mode);
    int requestCount() const { return requests_; }
    // Whether a client has hung up every connection the server holds open (Silent, StallBody), and there is
    // at least one: the client's transfer has ended, by its own time-out or by being cancelled.
    bool ClientsHungUp();

    // A URL on which nothing listens (connections are refused).
    static std::string RefusingUrl();

private:
    void Serve();
    void Handle(int fd);

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    Mode mode_ = Mode::Respond;
    int status_ = 200;
    std::string body_;
    std::string headers_;
    bool sendLength_ = true;
    std::vector<int> heldOpen_;
    std::atomic<int> requests_{0};
};
