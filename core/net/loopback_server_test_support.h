// Test support: an HTTP server on 127.0.0.1 that the test starts and stops itself.
//
// The server listens on a port the system picks from the moment it is made, records every
// request (method, raw target, headers, body; a gzip body arrives inflated by the server), and
// answers each with the test's function. It keeps no connection alive between requests, so
// stopping it never waits on an idle connection.
//
// A test can make requests wait in the server (`holdRequests`) until it lets them go
// (`release`), and can wait until a number of requests has arrived (`waitForArrivals`). Every
// wait is bounded, so a broken test fails instead of hanging, and the server lets held requests
// go before it stops.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kova::testing {

class LoopbackServer {
 public:
  struct Seen {
    std::string method;
    std::string target;  // as it came on the request line
    httplib::Headers headers;
    std::string body;

    std::string header(const std::string& name) const {
      auto it = headers.find(name);
      return it == headers.end() ? std::string() : it->second;
    }
    bool has(const std::string& name) const { return headers.count(name) > 0; }
  };
  using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

  static constexpr std::chrono::seconds limit{20};

  explicit LoopbackServer(Answer answer) : answer_(std::move(answer)) {
    server_.set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::unique_lock lock(mutex_);
        seen_.push_back({request.method, request.target, request.headers, request.body});
        changed_.notify_all();
        if (holding_) changed_.wait_for(lock, limit, [&] { return released_; });
      }
      answer_(request, response);
    };
    const char* everything = "[\\s\\S]*";
    server_.Get(everything, handler);
    server_.Post(everything, handler);
    server_.Put(everything, handler);
    server_.Patch(everything, handler);
    server_.Delete(everything, handler);
    server_.Options(everything, handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_ = true;
    });
  }

  ~LoopbackServer() {
    release();
    // `stop` closes the listening socket only once the accept loop runs; a test that ends
    // before the thread got there waits for it (a few instructions) instead of leaving it
    // listening for ever.
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!server_.is_running() && !finished_ && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by the target.
  std::string url(std::string_view target = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
  }
  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  // Requests that arrive from now on wait, recorded but unanswered, until `release`.
  void holdRequests() {
    std::lock_guard lock(mutex_);
    holding_ = true;
    released_ = false;
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Waits until at least `count` requests have arrived; false when the limit ran out first.
  bool waitForArrivals(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return seen_.size() >= count; });
  }

 private:
  Answer answer_;
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<bool> finished_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Seen> seen_;
  bool holding_ = false;
  bool released_ = false;
};

// A port on 127.0.0.1 where nothing listens: a socket bound to it, never listening, keeps any
// other program from taking it while the test runs, so a connection there is refused.
class ClosedPort {
 public:
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  // 0 when no port could be had.
  int port() const { return port_; }
  std::string url(std::string_view target = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace kova::testing
