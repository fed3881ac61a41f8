// Test support: a session that sends through another one and keeps every request it was given,
// so a test can check what went out after the exchange.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/net/http.h"

namespace kova::testing {

class RecordingSession final : public HttpSession {
 public:
  explicit RecordingSession(std::shared_ptr<HttpSession> inner) : inner_(std::move(inner)) {}

  asio::awaitable<HttpResponse> send(HttpRequest request) override {
    {
      std::lock_guard lock(mutex_);
      sent_.push_back(request);
    }
    co_return co_await inner_->send(std::move(request));
  }

  // The requests sent so far, oldest first.
  std::vector<HttpRequest> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  std::shared_ptr<HttpSession> inner_;
  mutable std::mutex mutex_;
  std::vector<HttpRequest> sent_;
};

}  // namespace kova::testing
