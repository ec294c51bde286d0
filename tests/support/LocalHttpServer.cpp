/*
 * Answers HTTP requests for tests from one background thread, which takes clients one after
 * another. The constructor opens the listening socket and a pipe before it starts Serve; Serve
 * waits on both and passes each accepted client to Handle. Respond and SetMode change the answer
 * under mutex_, and Handle copies it under the same lock, so an answer never mixes two settings.
 * Silent and StallBody leave their sockets in heldOpen_, which ClientsHungUp inspects and the
 * destructor closes after the thread has ended.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {
int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return, where SIGPIPE would by default end the test program.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client gave up (for instance at its size cap)
        sent += static_cast<size_t>(n);
    }
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}
}  // namespace

LocalHttpServer::LocalHttpServer() {
    listenFd_ = ListenOnLoopback(port_);
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    // The byte in the pipe wakes poll, so Serve returns. Sockets are closed only after the join,
    // as the thread may still be using them.
    const char c = 'x';
    [[maybe_unused]] const ssize_t n = ::write(wakePipe_[1], &c, 1);
    thread_.join();
    for (int fd : heldOpen_) ::close(fd);
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::Respond(int status, std::string body, std::string headers, bool sendLength) {
    std::lock_guard lock(mutex_);
    mode_ = Mode::Respond;
    status_ = status;
    body_ = std::move(body);
    headers_ = std::move(headers);
    sendLength_ = sendLength;
}

void LocalHttpServer::SetMode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

std::string LocalHttpServer::RefusingUrl() {
    int port = 0;
    const int fd = ListenOnLoopback(port);
    ::close(fd);  // the port was free a moment ago and nothing listens on it now
    return "http://127.0.0.1:" + std::to_string(port) + "/config.json";
}

bool LocalHttpServer::ClientsHungUp() {
    std::lock_guard lock(mutex_);
    if (heldOpen_.empty()) return false;
    for (int fd : heldOpen_) {
        // The zero timeout makes this a snapshot. An idle connection has no event, so it counts as
        // still open, and one such client is enough for false.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        char c;
        // A hung-up client reads as the end of the stream; the tests' clients send nothing after the head.
        if (!(p.revents & (POLLHUP | POLLERR)) && ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) != 0)
            return false;
    }
    return true;
}

void LocalHttpServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Stopping comes before accepting, so a client waiting to connect cannot delay the
        // shutdown.
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) Handle(fd);
        }
    }
}

void LocalHttpServer::Handle(int fd) {
    // Read the request head; the tests only send GETs without a body.
    std::string request;
    char buffer[4096];
    // The head ends at an empty line. Each wait lasts at most two seconds, and a head that stays
    // incomplete is still counted and answered.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    ++requests_;

    Mode mode;
    int status;
    std::string body, headers;
    bool sendLength;
    {
        // Copying here lets the lock go before any sending, so a slow client does not block
        // Respond or SetMode.
        std::lock_guard lock(mutex_);
        mode = mode_;
        status = status_;
        body = body_;
        headers = headers_;
        sendLength = sendLength_;
    }
    switch (mode) {
        case Mode::Silent: {
            std::lock_guard lock(mutex_);
            heldOpen_.push_back(fd);
            return;
        }
        case Mode::StallBody: {
            // Promises 100 bytes but sends 10, so the client keeps waiting for the other 90.
            SendAll(fd,
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                    "100\r\n\r\n{\"ABtests\"");
            std::lock_guard lock(mutex_);
            heldOpen_.push_back(fd);
            return;
        }
        case Mode::Respond:
            break;
    }
    const std::string length = sendLength ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "";
    SendAll(fd, "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                    "\r\nContent-Type: application/json\r\nConnection: close\r\n" + length + headers +
                    "\r\n" + body);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}
