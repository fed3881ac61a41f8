#include "helper/service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/shieldhelper/daemon_checks.h"
#include "helper/input_test_support.h"
#include "helper/keeper_test_support.h"
#include "helper/test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

const Date kNow = *parseISO8601("2026-12-17T10:00:00Z");

std::string sampleInput() { return testing::sampleInput(kNow); }

// A hold that began ten minutes ago and ends `until` seconds from `kNow`.
VariroHold hold(double until) { return VariroHold{"s1", "Evenings", {}, kNow - 600, kNow + until}; }

// A keeper over a scripted machine in a temporary folder, the service over it, and what the
// service's leaving step and replies did, in order.
struct ServiceTest : ::testing::Test {
  testing::TestFolder folder;
  std::shared_ptr<testing::FakeMachine> machine = std::make_shared<testing::FakeMachine>();
  asio::io_context queue;
  std::shared_ptr<Keeper> keeper;
  std::unique_ptr<Service> service;
  std::vector<std::string> happened;

  ServiceTest() {
    machine->folder = folder.path();
    machine->now = {kNow, 1000, "boot-1"};
  }

  // Makes the keeper (which loads a state file holding `holds`, when given) and the service.
  void make(std::optional<std::vector<VariroHold>> holds = std::nullopt) {
    if (holds) {
      StateFile file;
      file.kept.input.holds = *holds;
      folder.write("state/state.json", file.encoded());
    }
    keeper = std::make_shared<Keeper>(machine, queue, LookUps::inPass);
    service = std::make_unique<Service>(keeper, [this] { happened.push_back("left"); });
    machine->take();
  }

  // Runs what the queue holds.
  void runQueue() {
    queue.restart();
    queue.run();
  }

  Service::DataReply record(std::optional<std::string>& into, bool& called) {
    return [this, &into, &called](std::optional<std::string> status) {
      EXPECT_FALSE(called) << "answered twice";
      called = true;
      into = std::move(status);
      happened.push_back("answered");
    };
  }
};

TEST_F(ServiceTest, ApplyAnswersTheStatusOfItsPassBeforeThePacketFilter) {
  make();
  std::optional<std::string> answer;
  bool called = false;
  std::vector<std::string> eventsAtAnswer;
  service->apply(sampleInput(), [&](std::optional<std::string> status) {
    called = true;
    answer = std::move(status);
    eventsAtAnswer = machine->events;
  });
  EXPECT_FALSE(called) << "the pass runs on the queue";
  runQueue();
  ASSERT_TRUE(called);
  ASSERT_TRUE(answer);
  const auto status = json::decode<VariroHelper::Status>(*answer);
  ASSERT_TRUE(keeper->last());
  EXPECT_EQ(status, VariroDaemon::status(*keeper->last(), std::nullopt));
  EXPECT_GT(status.hosts, 0);
  EXPECT_NE(folder.read("hosts").find("example.com"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder / "state/state.json"));
  auto pfctl = [](const std::vector<std::string>& events) {
    for (const std::string& e : events) {
      if (e.rfind("$ /sbin/pfctl", 0) == 0) return true;
    }
    return false;
  };
  EXPECT_FALSE(pfctl(eventsAtAnswer)) << "answered before the packet filter";
  EXPECT_TRUE(pfctl(machine->events)) << "the filter follows in the same pass";
}

TEST_F(ServiceTest, InputThatCannotBeTakenIsAnsweredWithNilAtOnce) {
  make();
  std::string padded = sampleInput();
  padded.resize(Service::inputLimit + 1, ' ');
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"nonsense", "{ not json"},
      {"JSON that is no input", "[1, 2]"},
      {"an input without its holds", R"({"variro": {}})"},
      {"an input one byte over the limit", padded},
      {"zeros one byte over the limit", std::string(Service::inputLimit + 1, '\0')},
  };
  for (const auto& c : cases) {
    std::optional<std::string> answer = "unset";
    bool called = false;
    service->apply(c.bytes, record(answer, called));
    EXPECT_TRUE(called) << c.what << ": answered before the queue ran";
    EXPECT_EQ(answer, std::nullopt) << c.what;
    EXPECT_EQ(queue.poll(), 0u) << c.what << ": nothing was queued";
    queue.restart();
  }
  EXPECT_FALSE(fs::exists(folder / "hosts"));
  EXPECT_FALSE(keeper->last());
}

TEST_F(ServiceTest, InputOfExactlyTheLimitIsDecoded) {
  make();
  std::string padded = sampleInput();
  padded.resize(Service::inputLimit, ' ');
  std::optional<std::string> answer;
  bool called = false;
  service->apply(padded, record(answer, called));
  runQueue();
  ASSERT_TRUE(called);
  ASSERT_TRUE(answer);
  EXPECT_GT(json::decode<VariroHelper::Status>(*answer).hosts, 0);
}

TEST_F(ServiceTest, RequestsWaitBehindWhatTheQueueHolds) {
  make();
  std::optional<std::string> applied, stated;
  bool appliedCalled = false, statedCalled = false;
  asio::post(queue, [&] { happened.push_back("earlier work"); });
  service->apply(sampleInput(), record(applied, appliedCalled));
  service->status(record(stated, statedCalled));
  service->remove([&](bool removed, std::optional<std::string>) { happened.push_back(removed ? "removed" : "kept"); });
  EXPECT_TRUE(happened.empty());
  runQueue();
  EXPECT_EQ(happened, (std::vector<std::string>{"earlier work", "answered", "answered", "removed", "left"}));
  ASSERT_TRUE(applied && stated);
  EXPECT_EQ(json::decode<VariroHelper::Status>(*stated).hosts, json::decode<VariroHelper::Status>(*applied).hosts)
      << "the status sees the applied input";
}

TEST_F(ServiceTest, StatusChangesNothingEvenWhenSomethingHasEnded) {
  make(std::vector<VariroHold>{hold(-1)});
  const std::string stateBefore = folder.read("state/state.json");
  std::optional<std::string> answer;
  bool called = false;
  service->status(record(answer, called));
  runQueue();
  ASSERT_TRUE(answer);
  EXPECT_EQ(json::decode<VariroHelper::Status>(*answer), keeper->status());
  EXPECT_TRUE(machine->events.empty()) << "no tool ran, nothing was logged";
  EXPECT_EQ(folder.read("state/state.json"), stateBefore);
  EXPECT_FALSE(fs::exists(folder / "hosts"));
  EXPECT_FALSE(keeper->last());
  EXPECT_EQ(keeper->file().kept.input.holds, std::vector<VariroHold>{hold(-1)});
}

TEST_F(ServiceTest, RemovalIsRefusedWhileAHardBlockIsHeld) {
  make(std::vector<VariroHold>{hold(3600)});
  const std::string stateBefore = folder.read("state/state.json");
  std::optional<bool> removed;
  std::optional<std::string> reason;
  service->remove([&](bool r, std::optional<std::string> why) {
    removed = r;
    reason = std::move(why);
  });
  runQueue();
  ASSERT_TRUE(removed);
  EXPECT_FALSE(*removed);
  EXPECT_EQ(reason, VariroDaemon::removalRefusal(keeper->file().kept, machine->now, machine->zone));
  EXPECT_TRUE(reason && !reason->empty());
  EXPECT_TRUE(happened.empty()) << "the helper does not leave";
  EXPECT_EQ(folder.read("state/state.json"), stateBefore);
  EXPECT_TRUE(machine->events.empty());
}

TEST_F(ServiceTest, GrantedRemovalIsAnsweredBeforeTheHelperLeaves) {
  // A hold that has ended does not keep the helper.
  make(std::vector<VariroHold>{hold(-1)});
  folder.write("helper.plist", "plist");
  folder.write("helper", "helper");
  std::optional<std::string> reason = "unset";
  service->remove([&](bool removed, std::optional<std::string> why) {
    happened.push_back(removed ? "removed" : "kept");
    reason = std::move(why);
  });
  runQueue();
  EXPECT_EQ(happened, (std::vector<std::string>{"removed", "left"}));
  EXPECT_EQ(reason, std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "state/state.json"));
  EXPECT_FALSE(fs::exists(folder / "helper.plist"));
  EXPECT_FALSE(fs::exists(folder / "helper"));
  EXPECT_EQ(machine->events.back(), "# " + std::string(Keeper::removedText));
}

TEST_F(ServiceTest, ARemovalThatLeftTheSectionIsRefusedAndAfterARemovalNothingIsServed) {
  make();
  bool called = false;
  std::optional<std::string> applied;
  service->apply(sampleInput(), record(applied, called));
  runQueue();
  ASSERT_TRUE(applied);

  // The hosts file cannot be written: the helper is not reported gone and does not leave.
  const std::string hosts = folder.read("hosts");
  fs::remove(folder / "hosts");
  fs::create_directories(folder / "hosts");
  std::optional<std::pair<bool, std::optional<std::string>>> removal;
  auto remember = [&](bool removed, std::optional<std::string> reason) { removal.emplace(removed, std::move(reason)); };
  service->remove(remember);
  runQueue();
  ASSERT_TRUE(removal);
  EXPECT_EQ(*removal, std::make_pair(false, std::optional<std::string>(std::string(Keeper::hostsProblemText))));
  EXPECT_TRUE(fs::exists(folder / "state/state.json"));

  fs::remove(folder / "hosts");
  folder.write("hosts", hosts);
  happened.clear();
  service->remove(remember);
  runQueue();
  EXPECT_EQ(*removal, std::make_pair(true, std::optional<std::string>()));
  EXPECT_EQ(happened, std::vector<std::string>{"left"});

  // An apply sent in the moment before the daemon leaves runs no pass and writes nothing; the
  // answers are those of a helper that holds nothing, and a second removal does not leave again.
  const std::string lifted = folder.read("hosts");
  machine->take();
  called = false;
  std::optional<std::string> late;
  service->apply(sampleInput(), record(late, called));
  service->remove(remember);
  runQueue();
  ASSERT_TRUE(late);
  EXPECT_EQ(json::decode<VariroHelper::Status>(*late).hosts, 0);
  EXPECT_EQ(folder.read("hosts"), lifted);
  EXPECT_FALSE(fs::exists(folder / "state"));
  EXPECT_EQ(machine->take(), std::vector<std::string>{});
  EXPECT_EQ(*removal, std::make_pair(true, std::optional<std::string>()));
  EXPECT_EQ(happened, (std::vector<std::string>{"left", "answered"}));
}

TEST_F(ServiceTest, WhatARepliesOrTheLeavingStepThrowsStaysOutOfTheQueue) {
  make();
  int applied = 0, stated = 0, removed = 0;
  service = std::make_unique<Service>(keeper, [this] {
    happened.push_back("left");
    throw std::runtime_error("leaving failed");
  });
  service->apply(sampleInput(), [&](std::optional<std::string>) {
    ++applied;
    throw std::runtime_error("the app is gone");
  });
  service->status([&](std::optional<std::string>) {
    ++stated;
    throw std::runtime_error("the app is gone");
  });
  service->remove([&](bool, std::optional<std::string>) {
    ++removed;
    throw std::runtime_error("the app is gone");
  });
  EXPECT_NO_THROW(runQueue());
  EXPECT_EQ(applied, 1) << "answered once, not again with nil";
  EXPECT_EQ(stated, 1);
  EXPECT_EQ(removed, 1);
  bool filtered = false;
  for (const std::string& e : machine->events) filtered = filtered || e.rfind("$ /sbin/pfctl", 0) == 0;
  EXPECT_TRUE(filtered) << "the pass went on after its answer";
  EXPECT_EQ(happened, std::vector<std::string>{"left"}) << "the removal went on after its answer";
}

}  // namespace
}  // namespace kova
