// The real link over the real sync server and libcurl, against a small stand-in for the sync
// service on 127.0.0.1: a first push, a long poll that a nudge cuts, and a conflict merged and
// stored again. Only the waits between runs are the test's own (a recording sleeper).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/temp_folder_test_support.h"
#include "core/net/loopback_server_test_support.h"
#include "core/sync/sync_link.h"
#include "core/sync/sync_link_test_support.h"
#include "core/sync/sync_server.h"

namespace kova {
namespace {

using Outcome = SyncLink::Outcome;
using testing::driveUntilFor;
using testing::FakeApp;
using testing::onboarded;
using testing::RecordingSleeper;
using testing::TempFolder;

constexpr const char* token = "secret-token-7f3e";
constexpr const char* account = "acct-1";

// The sync service as far as the link needs it: one document with a version; a fetch that finds
// nothing newer waits for a change up to its wait; a store on an older base is a conflict.
class StandIn {
 public:
  void answer(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    response.set_header("X-Kova-Account", account);
    if (request.method == "GET") {
      const int64_t since = std::stoll(request.get_param_value("since"));
      const int64_t wait = std::stoll(request.get_param_value("wait"));
      if (since == version_ && wait > 0) {
        ++held_;
        changed_.wait_for(lock, std::chrono::seconds(wait), [&] { return closing_ || version_ != since; });
      }
      response.set_header("X-Kova-Version", std::to_string(version_));
      if (version_ == 0 || since == version_) {
        response.status = 204;
      } else {
        response.status = 200;
        response.set_content(body_, "application/json");
      }
      return;
    }
    if (otherDevice_) std::exchange(otherDevice_, nullptr)();
    const int64_t base = std::stoll(request.get_param_value("base"));
    if (base != version_) {
      response.status = 409;
      response.set_header("X-Kova-Version", std::to_string(version_));
      response.set_content(body_, "application/json");
      return;
    }
    body_ = request.body;  // inflated by the server's gzip reader
    ++version_;
    response.status = 200;
    response.set_header("X-Kova-Version", std::to_string(version_));
    changed_.notify_all();
  }

  // Another device stores `document` just before the next store of this one arrives.
  void beforeNextStore(AppData document) {
    std::lock_guard lock(mutex_);
    otherDevice_ = [this, document] {
      body_ = document.encode();
      ++version_;
    };
  }
  int64_t version() {
    std::lock_guard lock(mutex_);
    return version_;
  }
  AppData document() {
    std::lock_guard lock(mutex_);
    return AppData::decode(body_);
  }
  int heldPolls() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  void close() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t version_ = 0;
  std::string body_;
  int held_ = 0;
  bool closing_ = false;
  std::function<void()> otherDevice_;
};

class SyncLinkLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto server = std::make_shared<SyncServer>(http.url("/v1/sync"), token, "dev-1", account);
    link = SyncLink::make(io.get_executor(), server, folder / "sync-state.json", account, Date::now, sleeper);
    app.attach(*link);
  }
  void TearDown() override {
    link->stop();
    standIn.close();
    driveUntilFor(io, [&] { return !link->isBusy() && !link->isAsking(); });
  }

  Outcome flush() {
    auto ended = testing::spawn(io, link->flush());
    EXPECT_TRUE(driveUntilFor(io, [&] { return ended->done; }));
    return ended->done ? ended->get() : Outcome::failed("did not end");
  }

  asio::io_context io;
  TempFolder folder;
  StandIn standIn;
  testing::LoopbackServer http{[this](const httplib::Request& q, httplib::Response& r) { standIn.answer(q, r); }};
  std::shared_ptr<RecordingSleeper> sleeper = std::make_shared<RecordingSleeper>();
  FakeApp app{onboarded("Ada"), {}, 0};
  std::shared_ptr<SyncLink> link;
};

TEST_F(SyncLinkLoopbackTest, TheFirstPushStoresTheDocumentAndKeepsTheTokenOutOfTheStateFile) {
  EXPECT_EQ(flush(), Outcome::pushed());
  EXPECT_EQ(standIn.version(), 1);
  EXPECT_EQ(standIn.document(), app.document);
  EXPECT_EQ(link->state(), (SyncState{1, app.document, account}));
  const std::string file = folder.read("sync-state.json").value_or("");
  EXPECT_EQ(SyncState::decode(file), link->state());
  EXPECT_EQ(file.find(token), std::string::npos);
  EXPECT_EQ(link->lastError(), std::nullopt);
  for (const auto& seen : http.seen()) EXPECT_EQ(seen.header("Authorization"), std::string("Bearer ") + token);
}

TEST_F(SyncLinkLoopbackTest, ANudgeCutsTheLongPollAndTheChangeGoesOut) {
  ASSERT_EQ(flush(), Outcome::pushed());
  link->start();
  ASSERT_TRUE(driveUntilFor(io, [&] { return standIn.heldPolls() == 1; }));
  EXPECT_TRUE(link->isAsking());

  app.document.settings.name = "Ada L.";
  link->nudge();
  ASSERT_TRUE(driveUntilFor(io, [&] { return standIn.version() == 2 && link->state().version == 2; }));
  EXPECT_EQ(standIn.document(), app.document);
  ASSERT_FALSE(sleeper->waits.empty());
  EXPECT_EQ(sleeper->waits.front(), 0.35);  // the cut run was an interruption
  EXPECT_EQ(link->failures(), 0);
  EXPECT_EQ(link->lastError(), std::nullopt);
}

TEST_F(SyncLinkLoopbackTest, AConflictIsMergedAndStoredAgain) {
  ASSERT_EQ(flush(), Outcome::pushed());
  const AppData base = app.document;
  app.document.settings.name = "Ada L.";
  AppData other = base;
  other.settings.bodyweight = 80;
  standIn.beforeNextStore(other);

  EXPECT_EQ(flush(), Outcome::merged());
  AppData both = other;
  both.settings.name = "Ada L.";
  ASSERT_EQ(app.adopted.size(), 1u);
  EXPECT_EQ(app.adopted[0], both);
  EXPECT_EQ(standIn.version(), 3);  // ours, the other device's, then the merged one
  EXPECT_EQ(standIn.document(), both);
  EXPECT_EQ(link->state(), (SyncState{3, both, account}));
  std::vector<testing::LoopbackServer::Seen> seen = http.seen();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3].target, "/v1/sync?base=1&device=dev-1");
  EXPECT_EQ(seen[4].target, "/v1/sync?base=2&device=dev-1");
}

}  // namespace
}  // namespace kova
