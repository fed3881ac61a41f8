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

namespace kova {
namespace {

// The JSON of an input that the door takes (under its 1 MiB limit) and that holds as much as it
// can: 19 lists of 200 names of 251 characters, each list blocked by a hard schedule in force at
// `kNow` (10:00 to 12:00 UTC every day). `round` makes every list and schedule id, and every
// name, new.
std::string largeHardInput(int round, int schedules = 19, int start = 600) {
  VariroInput input;
  input.variro = Variro::empty();
  for (int l = 0; l < 19; ++l) {
    BlockList list;
    list.id = "r" + std::to_string(round) + "-list" + std::to_string(l);
    list.name = "List " + std::to_string(l);
    std::vector<std::string> domains;
    for (int d = 0; d < 200; ++d) {
      std::string first = std::to_string(round) + "-" + std::to_string(l) + "-" + std::to_string(d) + "-";
      first += std::string(61 - first.size(), 'x');
      domains.push_back(first + "." + std::string(61, 'y') + "." + std::string(61, 'z') + "." +
                        std::string(60, 'w') + ".test");
    }
    list.domains = std::move(domains);
    input.variro.lists.push_back(std::move(list));
  }
  for (int s = 0; s < schedules; ++s) {
    input.variro.schedules.push_back(BlockSchedule("r" + std::to_string(round) + "-s" + std::to_string(s), "Held",
                                                   VariroMode::hard, input.variro.lists[s % 19].id, start, 720,
                                                   {1, 2, 3, 4, 5, 6, 7}, Date(0)));
  }
  return json::encode(input);
}

TEST_F(ServiceTest, AppliesNeverMakeAStateTheNextStartCannotReadAndTheHardBlockOutlivesARestart) {
  make();
  std::vector<std::optional<std::string>> answers;
  std::size_t largestAnswer = 0;
  std::size_t largestFile = 0;
  for (int round = 0; round < 4; ++round) {
    const std::string input = largeHardInput(round);
    ASSERT_LE(input.size(), Service::inputLimit);
    std::optional<std::string> answer;
    bool called = false;
    const std::string hostsBefore = fs::exists(folder / "hosts") ? folder.read("hosts") : "";
    service->apply(input, record(answer, called));
    runQueue();
    ASSERT_TRUE(called && answer) << "round " << round;
    largestAnswer = std::max(largestAnswer, answer->size());
    largestFile = std::max(largestFile, folder.read("state/state.json").size());
    const auto status = json::decode<VariroHelper::Status>(*answer);
    EXPECT_FALSE(status.holds.empty()) << "round " << round;
    if (round == 0) {
      EXPECT_NE(status.problem, std::string(Keeper::tooMuchText)) << "the first one fits";
      continue;
    }
    // What the later ones would make could not be read back: they are not taken, the answer
    // says so, the log says why, and the block, its holds and the hosts file stay as they were.
    EXPECT_EQ(status.problem, std::string(Keeper::tooMuchText)) << "round " << round;
    EXPECT_EQ(status.holds.size(), 19u) << "round " << round;
    EXPECT_EQ(folder.read("hosts"), hostsBefore) << "round " << round;
    bool logged = false;
    for (const std::string& event : machine->take()) logged = logged || event.rfind("# A change was not taken: ", 0) == 0;
    EXPECT_TRUE(logged) << "round " << round;
  }
  EXPECT_LE(largestFile, Files::stateLimit);
  // The status's holds are a part of the state file, so it stays below it.
  EXPECT_LE(largestAnswer, Files::stateLimit);

  // A restart (a reboot, an update): the state reads back whole, and the hard block is held.
  keeper = std::make_shared<Keeper>(machine, queue, LookUps::inPass);
  service = std::make_unique<Service>(keeper, [this] { happened.push_back("left"); });
  EXPECT_EQ(keeper->file().kept.input.holds.size(), 19u);
  std::optional<std::string> after;
  bool called = false;
  service->status(record(after, called));
  runQueue();
  ASSERT_TRUE(after);
  EXPECT_EQ(json::decode<VariroHelper::Status>(*after).holds.size(), 19u);
  bool refused = false;
  service->remove([&](bool removed, std::optional<std::string> reason) {
    refused = !removed && reason && reason->rfind("A hard block runs until ", 0) == 0;
  });
  runQueue();
  EXPECT_TRUE(refused) << "the removal is refused";
  EXPECT_NE(folder.read("hosts").find("0-0-0-"), std::string::npos) << "the section is still there";
}

// Holds that begin later, at a pass of no input, copy their lists: an input is taken only when
// the state can take all of them.
TEST_F(ServiceTest, AnInputIsTakenOnlyWhenTheHoldsItWillBringCanBeReadBack) {
  const struct {
    int schedules;
    bool taken;
  } cases[] = {{40, true}, {100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schedules);
    fs::remove_all(folder / "state");
    fs::remove(folder / "hosts");
    machine->now = {kNow, 1000, "boot-1"};
    make();
    // Every schedule begins at 11:00, an hour from now, on lists that are not blocked yet.
    const std::string input = largeHardInput(0, c.schedules, 660);
    ASSERT_LE(input.size(), Service::inputLimit);
    std::optional<std::string> answer;
    bool called = false;
    service->apply(input, record(answer, called));
    runQueue();
    ASSERT_TRUE(answer);
    const auto status = json::decode<VariroHelper::Status>(*answer);
    EXPECT_EQ(status.problem == std::string(Keeper::tooMuchText), !c.taken);
    EXPECT_EQ(keeper->file().kept.input.variro.schedules.size(), c.taken ? std::size_t(c.schedules) : 0u);

    // 11:00: the windows begin, and the holds with them.
    machine->now = {kNow + 3600, 4600, "boot-1"};
    runOnQueue(queue, [&] { keeper->pass(); });
    EXPECT_EQ(keeper->file().kept.input.holds.size(), c.taken ? std::size_t(c.schedules) : 0u);
    const std::string file = folder.read("state/state.json");
    EXPECT_LE(file.size(), Files::stateLimit);
    EXPECT_NE(keeper->problem(), std::string(Keeper::stateProblemText)) << "the state was saved";
    Keeper restarted(machine, queue, LookUps::inPass);
    EXPECT_EQ(restarted.file().kept.input.holds.size(), c.taken ? std::size_t(c.schedules) : 0u);
  }
}

}  // namespace
}  // namespace kova
