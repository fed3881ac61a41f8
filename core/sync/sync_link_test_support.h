// Test support for the sync link: a sleeper that takes no time, a transport that answers from a
// script, the app's side of the handlers, and driving an io_context until a condition holds.
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/app_data.h"
#include "core/net/await_test_support.h"
#include "core/net/errors.h"
#include "core/sync/sleeper.h"
#include "core/sync/sync_link.h"
#include "core/sync/sync_transport.h"

namespace kova {
inline void PrintTo(const SyncLink::Outcome& outcome, std::ostream* out) { *out << outcome.text(); }
}  // namespace kova

namespace kova::testing {

// Records every wait and returns at the executor's next turn, so that waits take no time but
// the other coroutines still get their turn. A cancelled coroutine gets the cancellation error.
class RecordingSleeper final : public Sleeper {
 public:
  std::vector<double> waits;
  asio::awaitable<void> sleep(double seconds) override {
    waits.push_back(seconds);
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  }
};

// Runs the ready handlers of the io_context until `done` holds or nothing is ready; whether
// `done` holds. `bound` caps the handlers run, for loops that never run out of work.
inline bool driveUntil(asio::io_context& io, const std::function<bool()>& done, int bound = 200000) {
  for (int i = 0; i < bound && !done(); ++i) {
    io.restart();
    if (io.poll_one() == 0) break;
  }
  return done();
}

// Runs the io_context, waiting for outside events (a real server's answers) too, until `done`
// holds or `limit` has passed; whether `done` holds.
inline bool driveUntilFor(asio::io_context& io, const std::function<bool()>& done,
                          std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    io.restart();
    io.run_one_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A transport that answers from the test's script, in order, and records every call. A step
// may hold its call until the test releases it, and may run something just before it answers
// (another device's change, a local edit). A call beyond the script holds until it is cancelled.
// A held call ends with the cancellation error when its coroutine is cancelled.
class ScriptedTransport final : public SyncTransport {
 public:
  template <class T>
  struct Step {
    std::variant<T, std::exception_ptr> answer;
    bool hold = false;
    std::function<void()> before;
  };
  struct Fetch {
    int64_t since;
    int64_t wait;
  };
  struct Store {
    std::string body;
    int64_t base;
  };
  struct Script {
    std::deque<Step<SyncFetched>> fetchSteps;
    std::deque<Step<SyncStored>> storeSteps;
    std::vector<Fetch> fetches;
    std::vector<Store> stores;
    std::shared_ptr<asio::steady_timer> holding;  // the call held now
    bool released = false;

    void fetch(SyncFetched answer, bool hold = false, std::function<void()> before = {}) {
      fetchSteps.push_back({std::move(answer), hold, std::move(before)});
    }
    void fetchFails(std::exception_ptr error) { fetchSteps.push_back({error, false, {}}); }
    void store(SyncStored answer, bool hold = false, std::function<void()> before = {}) {
      storeSteps.push_back({std::move(answer), hold, std::move(before)});
    }
    void storeFails(std::exception_ptr error) { storeSteps.push_back({error, false, {}}); }
    bool isHolding() const { return holding != nullptr; }
    // Lets the held call answer.
    void release() {
      released = true;
      if (holding) holding->cancel();
    }
  };

  std::shared_ptr<Script> script = std::make_shared<Script>();

  asio::awaitable<SyncFetched> fetch(int64_t since, int64_t wait) const override {
    std::shared_ptr<Script> s = script;
    s->fetches.push_back({since, wait});
    co_return co_await answer(s, take(s->fetchSteps, SyncFetched::unchanged()));
  }
  asio::awaitable<SyncStored> store(std::string body, int64_t base) const override {
    std::shared_ptr<Script> s = script;
    s->stores.push_back({std::move(body), base});
    co_return co_await answer(s, take(s->storeSteps, SyncStored::stored(0)));
  }

 private:
  template <class T>
  static Step<T> take(std::deque<Step<T>>& steps, T unscripted) {
    if (steps.empty()) return {std::move(unscripted), true, {}};
    Step<T> step = std::move(steps.front());
    steps.pop_front();
    return step;
  }

  template <class T>
  static asio::awaitable<T> answer(std::shared_ptr<Script> s, Step<T> step) {
    auto executor = co_await asio::this_coro::executor;
    co_await asio::post(executor, asio::use_awaitable);
    if (step.hold) {
      auto timer = std::make_shared<asio::steady_timer>(executor, asio::steady_timer::time_point::max());
      s->holding = timer;
      s->released = false;
      std::error_code ignored;
      co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
      if (s->holding == timer) s->holding = nullptr;
      asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
      if (state.cancelled() != asio::cancellation_type::none || !s->released) throw cancellationError();
    }
    if (step.before) step.before();
    if (auto* error = std::get_if<std::exception_ptr>(&step.answer)) std::rethrow_exception(*error);
    co_return std::get<T>(step.answer);
  }
};

// The app's side: its current document, and what the link did with it.
struct FakeApp {
  AppData document;
  std::vector<AppData> adopted;
  int saves = 0;

  void attach(SyncLink& link) {
    link.setHandlers([this] { return document; },
                     [this](const AppData& merged) {
                       adopted.push_back(merged);
                       document = merged;
                     },
                     [this] { ++saves; });
  }
};

// An onboarded document with the given name.
inline AppData onboarded(const std::string& name) {
  AppData document;
  document.settings.hasOnboarded = true;
  document.settings.name = name;
  return document;
}

// A `Sync::Failure` as a scripted answer.
inline std::exception_ptr failure(const std::string& message) { return std::make_exception_ptr(Sync::Failure(message)); }

// A link over a scripted transport with a recording sleeper and a clock that ticks a second at
// each reading from 1000, the app attached.

class SyncLinkFixture : public ::testing::Test {
 protected:
  // A link over the scripted transport, with the app attached unless told otherwise.
  std::shared_ptr<SyncLink> makeLink(std::optional<std::string> stateFile = std::nullopt,
                                     std::optional<std::string> account = std::nullopt, bool attach = true) {
    auto made = SyncLink::make(io.get_executor(), transport, std::move(stateFile), std::move(account),
                               [this] { return Date(1000.0 + ticks++); }, sleeper);
    if (attach) app.attach(*made);
    return made;
  }

  // Runs one `sync` (or `flush`) to its end.
  SyncLink::Outcome finish(asio::awaitable<SyncLink::Outcome> work) {
    auto ended = kova::testing::spawn(io, std::move(work));
    EXPECT_TRUE(driveUntil(io, [&] { return ended->done; }));
    return ended->done ? ended->get() : SyncLink::Outcome::failed("did not end");
  }

  // The link agreeing with the server on `version` with the app's document as the base.
  void agree(SyncLink& l, int64_t version) { l.saveState(SyncState{version, app.document, std::nullopt}); }

  void TearDown() override {
    if (link) link->stop();
    script->release();
    driveUntil(io, [] { return false; }, 10000);
  }

  asio::io_context io;
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  std::shared_ptr<ScriptedTransport::Script> script = transport->script;
  std::shared_ptr<RecordingSleeper> sleeper = std::make_shared<RecordingSleeper>();
  FakeApp app{onboarded("Ada"), {}, 0};
  int ticks = 0;
  std::shared_ptr<SyncLink> link;
};

}  // namespace kova::testing
