// The started keeper: its two timers, armed after every pass, and its background look-ups.
#include "helper/keeper.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/numbers.h"
#include "helper/keeper_test_support.h"
#include "helper/pass_timer.h"
#include "helper/test_support.h"
#include "helper/timer_test_support.h"

namespace kova {
namespace {

using namespace std::chrono_literals;
using testing::FakeMachine;
using testing::TimerLog;
using testing::fakeTimer;

// The scripted clock starts at this time and `deepWork` counts from it, so the seconds given to
// `deepWork` are exactly what is left of the block at the first pass.
const Date kNow = *parseISO8601("2026-12-17T10:00:00Z");
const std::string kChatPath = "/Applications/Chat.app/Contents/MacOS/Chat";

// A scripted machine whose look-ups may come from another thread: they are recorded apart from
// the other events, under a lock, and can be held until the test lets them go.
class LookUpMachine : public FakeMachine {
 public:
  // The question is recorded before the wait, so a test can see through `asked` that a look-up has
  // begun while it is still held. Nothing goes into `events`, which has no lock of its own.
  std::vector<std::string> lookUp(const std::vector<std::string>& names) const override {
    std::unique_lock<std::mutex> hold(lock_);
    asked_.push_back({names, std::this_thread::get_id()});
    // Waiting gives up the lock, so `asked` and `release` can get in meanwhile. When nothing is
    // held the condition is already true and the call goes straight through.
    released_.wait(hold, [this] { return !held_; });
    // Tests write `found` without taking the lock, so it has to be set before the pass that asks
    // for the look-up.
    return found;
  }
  void hold() {
    std::lock_guard<std::mutex> guard(lock_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      held_ = false;
    }
    // Notified after the inner scope has given the lock back, so a woken look-up does not run
    // straight into a lock that is still taken.
    released_.notify_all();
  }
  // Hands out a copy made under the lock, so a test can go on comparing it while the look-up
  // thread appends.
  std::vector<std::pair<std::vector<std::string>, std::thread::id>> asked() const {
    std::lock_guard<std::mutex> guard(lock_);
    return asked_;
  }

 private:
  // Guards `asked_` and `held_`. It is mutable, like the list, because `lookUp` and `asked` are
  // const.
  mutable std::mutex lock_;
  mutable std::condition_variable released_;
  mutable std::vector<std::pair<std::vector<std::string>, std::thread::id>> asked_;
  bool held_ = false;
};

// One list with one domain, in force until `seconds` after `kNow`. The end does not follow the
// machine's clock: once a test moves that on by 7, a block of 3600 has 3593 seconds left.
VariroInput deepWork(double seconds, std::vector<MacApp> apps = {}) {
  BlockList list;
  list.id = "l1";
  list.name = "Work";
  list.domains = {"a.test"};
  list.macApps = std::move(apps);
  VariroInput input;
  input.variro = Variro::empty();
  input.variro.lists = {list};
  input.deepWork = DeepWork{"Essay", kNow + seconds};
  return input;
}

// Members are destroyed in reverse order, so this hold on the keeper goes before the queue the
// keeper was given, and the folder goes last.
struct Started {
  testing::TestFolder folder;
  std::shared_ptr<LookUpMachine> machine = std::make_shared<LookUpMachine>();
  asio::io_context queue;
  std::shared_ptr<TimerLog> timers = std::make_shared<TimerLog>();
  std::shared_ptr<Keeper> keeper;

  // `setUp` runs after the folder and clock are set and before the keeper is built, so it can
  // override either of them and the keeper never sees the earlier values.
  explicit Started(const std::optional<VariroInput>& input = std::nullopt, LookUps lookUps = LookUps::inPass,
                   const std::function<void(LookUpMachine&)>& setUp = nullptr,
                   const PassTimerMaker& lookUpTimer = nullptr) {
    machine->folder = folder.path();
    machine->now = VariroDaemon::Clock{kNow, 1000, "boot-1"};
    if (setUp) setUp(*machine);
    keeper = std::make_shared<Keeper>(machine, queue, lookUps);
    // This pass comes before `start`, when there are no timers yet, so the timer log begins with
    // what `start` itself arms.
    if (input) runOnQueue(queue, [&] { keeper->pass(*input); });
    runOnQueue(queue, [&] { keeper->start(fakeTimer(timers, "wall"), fakeTimer(timers, "steady"), lookUpTimer); });
  }

  std::vector<std::string> takeTimerEvents() {
    std::vector<std::string> out;
    out.swap(timers->events);
    return out;
  }
};

TEST(KeeperTimers, EveryPassArmsBothTimersWithTheDelayOfItsRules) {
  const struct Case {
    const char* what;
    std::optional<VariroInput> input;
    bool appRunning;
    const char* delay;
  } cases[] = {
      {"nothing blocked", std::nullopt, false, "60"},
      {"a block in force", deepWork(3600), false, "10"},
      {"a blocked app still running", deepWork(3600, {MacApp{"com.example.chat", "Chat"}}), true, "3"},
      {"a block ending sooner", deepWork(4), false, "4"},
      {"a block ending at once", deepWork(0.1), false, "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started started(c.input, LookUps::inPass, [&](LookUpMachine& machine) {
      if (!c.appRunning) return;
      machine.running = {RunningProgram{501, 501, kChatPath}};
      // The input names the app by its identifier while the running program carries just a path.
      // This entry ties the bundle that path lies in to the identifier.
      machine.identifiers = {{"/Applications/Chat.app", "com.example.chat"}};
    });
    const std::vector<std::string> armed = {std::string("wall ") + c.delay, std::string("steady ") + c.delay};
    EXPECT_EQ(started.takeTimerEvents(), armed);
  }
}

TEST(KeeperTimers, EitherTimerRunsTheNextPassWhichArmsBothAgain) {
  Started started(deepWork(3600));
  EXPECT_EQ(started.takeTimerEvents(), (std::vector<std::string>{"wall 10", "steady 10"}));

  // The handlers are those the fake timers left in the log. Firing them by hand stands for a
  // deadline coming due, so no real time passes.
  for (PassTimer::Handler* fire : {&started.timers->wall, &started.timers->steady}) {
    // Wall time and uptime move on by the same 7 seconds, as they do on a machine that simply
    // keeps running. The block still has 3593 and then 3586 seconds left, so the expected delay
    // stays 10.
    started.machine->now.wall = started.machine->now.wall + 7;
    started.machine->now.uptime += 7;
    runOnQueue(started.queue, [&] { (*fire)(); });
    EXPECT_EQ(started.takeTimerEvents(), (std::vector<std::string>{"wall 10", "steady 10"}));
    // Passes keep the clock they ran at: uptime 1007 after the first firing and 1014 after the
    // second. A handler that merely armed the timers again would leave the old value.
    EXPECT_EQ(started.keeper->last()->kept.clock->uptime, started.machine->now.uptime) << "a pass ran";
  }
}

TEST(KeeperTimers, TimersHoldTheKeeperOnlyWeakly) {
  Started started;
  std::weak_ptr<Keeper> weak = started.keeper;
  started.takeTimerEvents();
  started.machine->take();

  // This was the last strong pointer if the timers hold weak ones. The machine and the timer log
  // live on in `Started`, so both can still be checked.
  started.keeper.reset();
  EXPECT_TRUE(weak.expired()) << "the timers kept the keeper alive";
  std::vector<std::string> gone = started.takeTimerEvents();
  // Sorted because the order in which the two timers are destroyed does not matter here.
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(gone, (std::vector<std::string>{"steady gone", "wall gone"}));
  // A handler that fires after all (as a deadline that had just passed) runs no pass.
  started.timers->wall();
  started.timers->steady();
  EXPECT_TRUE(started.machine->take().empty());
}

TEST(KeeperTimers, RemovalCancelsAndForgetsBothTimers) {
  Started started(deepWork(3600));
  started.takeTimerEvents();
  // Both timers are cancelled before they are let go, and the expected list fixes that order for
  // each.
  runOnQueue(started.queue, [&] { started.keeper->remove(); });
  EXPECT_EQ(started.takeTimerEvents(),
            (std::vector<std::string>{"wall cancel", "wall gone", "steady cancel", "steady gone"}));
  runOnQueue(started.queue, [&] { started.keeper->pass(); });
  EXPECT_TRUE(started.takeTimerEvents().empty()) << "a pass after the removal arms nothing";
}

TEST(KeeperTimers, AStartOnAKeeperNoSharedPointerOwnsIsRefused) {
  testing::TestFolder folder;
  FakeMachine machine;
  machine.folder = folder.path();
  asio::io_context queue;
  // The machine lives on the stack, so the shared pointer gets a deleter that does nothing. The
  // keeper is declared last and is therefore destroyed before the machine and the queue.
  Keeper keeper(std::shared_ptr<const Machine>(&machine, [](const Machine*) {}), queue, LookUps::inPass);
  // The exception has to be a `std::logic_error`. A bare `std::bad_weak_ptr`, as
  // `shared_from_this` throws for an object no shared pointer owns, is not one and would fail the
  // test.
  EXPECT_THROW(keeper.start(), std::logic_error);
}

TEST(KeeperLookUps, ABackgroundLookUpHandsItsAddressesBackThroughTheQueue) {
  Started started(std::nullopt, LookUps::inBackground);
  started.machine->found = {"203.0.113.5"};
  runOnQueue(started.queue, [&] { started.keeper->pass(deepWork(3600)); });
  EXPECT_TRUE(started.keeper->file().kept.cutAddresses.empty()) << "the pass itself cut nothing";

  // While the look-up is still on its own thread the queue may have no work, and `run_one_for`
  // would then return 0 at once. The guard makes it wait for the result to be posted.
  auto guard = asio::make_work_guard(started.queue);
  // An `io_context` that has run out of work stays stopped, and running it does nothing until it
  // is restarted.
  started.queue.restart();
  while (started.keeper->file().kept.cutAddresses.empty()) {
    ASSERT_EQ(started.queue.run_one_for(20s), 1u) << "the look-up never came back";
  }
  EXPECT_EQ(started.keeper->file().kept.cutAddresses, (std::vector<std::string>{"203.0.113.5"}));
  const auto asked = started.machine->asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, (std::vector<std::string>{"a.test", "m.a.test", "www.a.test"}));
  EXPECT_NE(asked[0].second, std::this_thread::get_id()) << "the look-up ran on the keeper's queue";
  // The pass that took them in loaded them into the packet filter.
  bool loaded = false;
  for (const std::string& event : started.machine->take()) {
    // `rfind` with position 0 matches at the start of the event only, so whatever rules follow the
    // table in the same input do not matter.
    loaded = loaded || event.rfind("  | table <kova_variro> persist { 203.0.113.5 }", 0) == 0;
  }
  EXPECT_TRUE(loaded);
}

TEST(KeeperLookUps, ALookUpThatEndsAfterTheKeeperHandsNothingBack) {
  Started started(std::nullopt, LookUps::inBackground);
  started.machine->hold();
  runOnQueue(started.queue, [&] { started.keeper->pass(deepWork(3600)); });
  // The look-up is let go after the keeper is destroyed, so the keeper must not wait for its
  // thread on the way out: waiting here for a held look-up would never end.
  started.keeper.reset();
  started.machine->release();
  // The look-up's thread lets go of its copy of the machine when it is done.
  while (started.machine.use_count() > 1) std::this_thread::yield();
  EXPECT_EQ(started.queue.poll(), 0u) << "a look-up posted to the queue of a keeper that is gone";
}

TEST(KeeperLookUps, ALookUpThatEndsAfterTheRemovalHandsNothingBack) {
  Started started(std::nullopt, LookUps::inBackground);
  started.machine->found = {"203.0.113.5"};
  started.machine->hold();
  runOnQueue(started.queue, [&] { started.keeper->pass(deepWork(3600)); });
  runOnQueue(started.queue, [&] { started.keeper->remove(); });
  ASSERT_FALSE(std::filesystem::exists(started.keeper->machine().statePath()));
  // `Started` and the keeper both still own the machine, so the wait below ends at a count of 2.
  // In the test before, the keeper is gone and the count goes down to 1.
  started.machine->release();
  while (started.machine.use_count() > 2) std::this_thread::yield();
  // Without the restart a stopped queue would run nothing in `poll`, and a result handed back
  // after the removal would go unnoticed.
  started.queue.restart();
  started.queue.poll();
  EXPECT_FALSE(std::filesystem::exists(started.keeper->machine().statePath()))
      << "a pass after the removal wrote the state file again";
  EXPECT_TRUE(started.keeper->file().kept.cutAddresses.empty());
}

TEST(PassTimers, RealTimersFireOnceAtTheirLatestDeadline) {
  const struct Case {
    const char* what;
    PassTimerMaker make;
  } cases[] = {{"wall clock", PassTimers::wallClock}, {"monotonic", PassTimers::monotonic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asio::io_context queue;
    // The count runs on through the steps below, so each expectation is a total: 1, 1, 2, 2, 3, 3.
    int fired = 0;
    std::unique_ptr<PassTimer> timer = c.make(queue, [&] { ++fired; });
    // A sentinel on the queue marks how long to wait for what must not happen.
    auto runFor = [&](std::chrono::milliseconds span) {
      asio::steady_timer sentinel(queue, span);
      bool done = false;
      sentinel.async_wait([&](const std::error_code&) { done = true; });
      // The queue stops whenever it runs out of work; it goes on where it stopped.
      queue.restart();
      while (!done) queue.run_one();
      // What came due together with the sentinel runs too.
      queue.poll();
    };

    timer->schedule(0.001);
    runFor(30ms);
    EXPECT_EQ(fired, 1) << "a first deadline";

    timer->schedule(0.001);
    // Delays are in seconds. If the first deadline of 1 ms were still alive beside the new one of
    // an hour, it would fire within the 30 ms and make the count 2.
    timer->schedule(3600);
    runFor(30ms);
    EXPECT_EQ(fired, 1) << "a later deadline replaces an earlier one";
    timer->schedule(0.002);
    runFor(30ms);
    EXPECT_EQ(fired, 2) << "and an earlier one a later one";

    timer->schedule(0.001);
    timer->cancel();
    runFor(30ms);
    EXPECT_EQ(fired, 2) << "a cancelled timer";

    timer->schedule(-1);
    runFor(10ms);
    EXPECT_EQ(fired, 3) << "a delay below zero fires at once";

    timer->schedule(0.001);
    // The timer goes with a deadline pending. A wait that Asio cancels still completes through the
    // queue, so the queue is run afterwards to show that nothing reaches the handler.
    timer.reset();
    runFor(30ms);
    EXPECT_EQ(fired, 3) << "a timer that is gone";
  }
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

TEST(KeeperLookUps, OneLookUpRunsAtATimeOnOneThreadAndTheNewestNamesWin) {
  Started started(std::nullopt, LookUps::inBackground);
  started.machine->found = {"203.0.113.5"};
  started.machine->hold();
  auto site = [](int i) {
    VariroInput input = deepWork(3600);
    input.variro.lists[0].domains = {"s" + std::to_string(i) + ".test"};
    return input;
  };
  runOnQueue(started.queue, [&] { started.keeper->pass(site(0)); });
  // The first look-up is under way (held by the machine) before the others are asked for.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // Without this wait the later passes could replace the first names before the look-up thread
  // took them, and `s0.test` might never be asked for.
  while (started.machine->asked().empty()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first look-up never began";
    std::this_thread::yield();
  }
  // These 29 passes ask while the first look-up is held. Names that are waiting are replaced by
  // newer ones, so `s29.test` is what remains.
  for (int i = 1; i < 30; ++i) runOnQueue(started.queue, [&] { started.keeper->pass(site(i)); });
  started.machine->release();

  auto guard = asio::make_work_guard(started.queue);
  started.queue.restart();
  // Both conditions are needed: the first look-up's addresses can arrive before the second look-up
  // has begun.
  while (started.machine->asked().size() < 2 || started.keeper->file().kept.cutAddresses.empty()) {
    ASSERT_EQ(started.queue.run_one_for(20s), 1u) << "the look-ups never came back";
  }
  started.queue.poll();
  const auto asked = started.machine->asked();
  ASSERT_EQ(asked.size(), 2u) << "only the first and the newest names are looked up";
  EXPECT_EQ(asked[0].first, (std::vector<std::string>{"m.s0.test", "s0.test", "www.s0.test"}));
  EXPECT_EQ(asked[1].first, (std::vector<std::string>{"m.s29.test", "s29.test", "www.s29.test"}));
  EXPECT_EQ(asked[0].second, asked[1].second) << "both on the keeper's one look-up thread";
}

// Ten thousand passes that block other names each time, faster than any look-up: one look-up
// goes out at once, the rest wait for the look-up timer, and only the newest names go when it
// fires.
TEST(KeeperLookUps, LookUpsAreSpacedInTimeHoweverManyPassesAskForThem) {
  auto spacing = std::make_shared<TimerLog>();
  // Declared before `Started` because the maker writes the keeper's handler into it by reference.
  // The test then decides when the look-up timer fires, and the fake timer just logs.
  PassTimer::Handler fire;
  PassTimerMaker lookUpTimer = [&](asio::io_context&, PassTimer::Handler handler) {
    fire = std::move(handler);
    return std::make_unique<testing::FakeTimer>(spacing, "look-up");
  };
  // A file where the machine's folder belongs: the passes decide and ask, and their writes fail
  // at once.
  auto noFolder = [](LookUpMachine& m) {
    // The temporary stream closes at the end of the statement, leaving a plain file. Paths such as
    // `file/state/state.json` below it cannot be created.
    std::ofstream(m.folder + "/file") << "not a folder";
    m.folder += "/file";
  };
  Started started(std::nullopt, LookUps::inBackground, noFolder, lookUpTimer);
  ASSERT_TRUE(fire);
  auto site = [](const std::string& name) {
    VariroInput input = deepWork(3600);
    input.variro.lists[0].domains = {name};
    return input;
  };
  const VariroInput a = site("a.test");
  const VariroInput b = site("b.test");
  auto waitFor = [&](std::size_t lookUps) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (started.machine->asked().size() < lookUps) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the look-up never began";
      std::this_thread::yield();
    }
  };
  // The names alternate, so each pass asks for something other than the one before. The first, at
  // 0, wants `a.test`, and the last, at 9999, is odd and leaves `b.test` as the newest.
  for (int i = 0; i < 10000; ++i) runOnQueue(started.queue, [&] { started.keeper->pass(i % 2 == 0 ? a : b); });
  waitFor(1);
  // Ten thousand passes armed the timer once, when the first look-up went out. Passes that find it
  // armed do not push its deadline back.
  EXPECT_EQ(spacing->take(), (std::vector<std::string>{"look-up 1"}));
  EXPECT_EQ(started.machine->asked().size(), 1u);

  // The timer fires: the newest names go out, and the timer is armed again.
  runOnQueue(started.queue, [&] { fire(); });
  waitFor(2);
  EXPECT_EQ(spacing->take(), (std::vector<std::string>{"look-up 1"}));
  // Nothing asked for since: the next firing hands nothing out.
  runOnQueue(started.queue, [&] { fire(); });
  // An empty log shows that a firing with no names waiting does not arm the timer again, so it
  // does not keep ticking while idle.
  EXPECT_TRUE(spacing->take().empty());
  const auto asked = started.machine->asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].first, (std::vector<std::string>{"a.test", "m.a.test", "www.a.test"}));
  EXPECT_EQ(asked[1].first, (std::vector<std::string>{"b.test", "m.b.test", "www.b.test"}));

  // Removed, the keeper lets its look-up timer go with the others.
  started.machine->folder = started.folder.path();
  ASSERT_TRUE(runOnQueue(started.queue, [&] { return started.keeper->remove(); }));
  EXPECT_EQ(spacing->take(), (std::vector<std::string>{"look-up cancel", "look-up gone"}));
}

}  // namespace
}  // namespace kova
