#include "core/sync/sync_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/net/await_test_support.h"
#include "core/net/errors.h"
#include "core/sync/sync_link_test_support.h"

namespace kova {
namespace {

using Outcome = SyncLink::Outcome;
using testing::driveUntil;
using testing::FakeApp;
using testing::onboarded;
using testing::RecordingSleeper;
using testing::ScriptedTransport;
using testing::failure;

using SyncLinkTest = testing::SyncLinkFixture;

// ---- the guarded run and its bookkeeping ----

TEST_F(SyncLinkTest, WithoutHandlersARunFailsWithItsSentenceAndTouchesNothing) {
  link = makeLink(std::nullopt, std::nullopt, /*attach=*/false);
  int statuses = 0;
  link->onStatus = [&] { ++statuses; };
  link->setHandlers([] { return AppData{}; }, {}, [] {});  // one missing is enough
  const Outcome missing = Outcome::failed(std::string(SyncLink::handlersMissingMessage));
  EXPECT_EQ(finish(link->sync(0)), missing);
  EXPECT_EQ(missing.text(), "failed: Sync was started before it was told where the data is.");
  EXPECT_EQ(link->failures(), 0);
  EXPECT_EQ(link->lastError(), std::nullopt);
  EXPECT_EQ(statuses, 0);
  EXPECT_TRUE(script->fetches.empty());

  // The loop backs off as after any failure, with `failures` still untouched.
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return sleeper->waits.size() >= 3; }));
  EXPECT_EQ(sleeper->waits, (std::vector<double>{4, 8, 16}));
  EXPECT_EQ(link->failures(), 0);
  EXPECT_TRUE(script->fetches.empty());
}

TEST_F(SyncLinkTest, BookkeepingAfterFailedCancelledAndCompletedRuns) {
  link = makeLink();
  agree(*link, 4);
  int statuses = 0;
  link->onStatus = [&] { ++statuses; };
  struct Case {
    const char* name;
    std::function<void()> script;
    Outcome outcome;
    int failures;
    std::optional<std::string> lastError;
    int statuses;
    bool synced;
  };
  const std::string offline = "Could not connect to server";
  const Case cases[] = {
      {"a failure", [&] { script->fetchFails(failure("The server does not offer sync yet.")); },
       Outcome::failed("The server does not offer sync yet."), 1, "The server does not offer sync yet.", 1, false},
      {"a transport error",
       [&] { script->fetchFails(std::make_exception_ptr(TransportError(7, offline))); },
       Outcome::failed(offline), 2, offline, 2, false},
      {"a cancellation", [&] { script->fetchFails(std::make_exception_ptr(cancellationError())); },
       Outcome::interrupted(), 2, offline, 2, false},
      {"a completed run", [&] { script->fetch(SyncFetched::unchanged()); }, Outcome::upToDate(), 0, std::nullopt, 3,
       true},
      {"a failure after it", [&] { script->fetchFails(failure("The data is too large for the server.")); },
       Outcome::failed("The data is too large for the server."), 1, "The data is too large for the server.", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script();
    EXPECT_EQ(finish(link->sync(3)), c.outcome);
    EXPECT_EQ(link->failures(), c.failures);
    EXPECT_EQ(link->lastError(), c.lastError);
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(link->lastSyncedAt().has_value(), c.synced);
    EXPECT_FALSE(link->isBusy());
  }
  EXPECT_EQ(link->lastSyncedAt(), Date(1000));  // the clock was read once, when the run completed
}

TEST_F(SyncLinkTest, ARefusalIsRecordedThenTheLoopStopsThenTheAppIsTold) {
  link = makeLink();
  std::vector<std::string> told;
  link->onStatus = [&] { told.push_back("status, looping " + std::to_string(link->isLooping())); };
  link->onRefusal = [&](const SyncRefusal& refusal) {
    told.push_back("refusal, looping " + std::to_string(link->isLooping()) + ", failures " +
                   std::to_string(link->failures()) + ", " + link->lastError().value_or("none"));
    EXPECT_EQ(refusal, SyncRefusal::signedOut());
  };
  script->fetchFails(std::make_exception_ptr(SyncRefusal::signedOut()));
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return told.size() == 2; }));
  driveUntil(io, [] { return false; }, 1000);
  EXPECT_EQ(told, (std::vector<std::string>{
                      "status, looping 1",
                      "refusal, looping 0, failures 1, You are signed out on this device.",
                  }));
  // The loop ended for good: no run after the refusal, and no back-off wait was taken.
  EXPECT_EQ(script->fetches.size(), 1u);
  EXPECT_TRUE(sleeper->waits.empty());
  EXPECT_FALSE(link->isLooping());

  // `sync` still works, and `start` starts a new loop.
  script->fetch(SyncFetched::empty());
  script->store(SyncStored::stored(1));
  EXPECT_EQ(finish(link->sync(0)), Outcome::pushed());
  link->start();
  EXPECT_TRUE(driveUntil(io, [&] { return script->fetches.size() == 3 && script->isHolding(); }));
}

TEST_F(SyncLinkTest, TheLoopBacksOffAfterFailuresAndStartsTheCountAgain) {
  link = makeLink();
  agree(*link, 4);
  const AppData same = app.document;
  auto fail = [&] { script->fetchFails(failure("The server answered with an error (500).")); };
  auto completes = [&] { script->fetch(SyncFetched::document(4, same.encode())); };  // upToDate
  fail(), fail(), fail();
  script->fetch(SyncFetched::empty(), false, [&] { app.document.settings.hasOnboarded = false; });  // nothingToShare
  fail();
  script->fetchFails(std::make_exception_ptr(cancellationError()));  // interrupted
  fail(), fail();
  completes();
  fail();
  completes();
  for (int i = 0; i < 6; ++i) fail();
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return script->fetchSteps.empty() && script->isHolding(); }));
  EXPECT_EQ(sleeper->waits, (std::vector<double>{4, 8, 16, 5, 4, 0.35, 4, 8, 4, 4, 8, 16, 32, 60, 60}));
  EXPECT_EQ(link->failures(), 6);
  EXPECT_EQ(link->lastError(), "The server answered with an error (500).");
}

// ---- nudge, flush and stop ----

TEST_F(SyncLinkTest, ANudgeCutsTheLongPollAndTheLoopComesBackForTheChange) {
  link = makeLink();
  agree(*link, 4);
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return link->isAsking() && script->isHolding(); }));
  EXPECT_EQ(script->fetches.back().wait, 10);  // nothing local waits: a long poll

  app.document.settings.name = "Ada L.";
  script->fetch(SyncFetched::unchanged());
  script->store(SyncStored::stored(5));
  link->nudge();
  ASSERT_TRUE(driveUntil(io, [&] { return link->state().version == 5; }));
  EXPECT_EQ(sleeper->waits.front(), 0.35);
  ASSERT_GE(script->fetches.size(), 2u);
  EXPECT_EQ(script->fetches[1].wait, 0);  // the change makes the next fetch quick
  ASSERT_EQ(script->stores.size(), 1u);
  EXPECT_EQ(script->stores[0].base, 4);
  EXPECT_EQ(link->failures(), 0);
  EXPECT_EQ(link->lastError(), std::nullopt);
}

TEST_F(SyncLinkTest, ANudgeAfterTheStoreBeganMakesTheRunInterruptedAfterItsBookkeeping) {
  link = makeLink();
  agree(*link, 4);
  app.document.settings.name = "Ada L.";
  script->fetch(SyncFetched::unchanged());
  script->store(SyncStored::stored(5), /*hold=*/true);
  auto ended = testing::spawn(io, link->sync(10));
  ASSERT_TRUE(driveUntil(io, [&] { return script->isHolding(); }));
  link->nudge();
  script->release();
  ASSERT_TRUE(driveUntil(io, [&] { return ended->done; }));
  EXPECT_EQ(ended->get(), Outcome::interrupted());
  EXPECT_EQ(link->state().version, 5);
  EXPECT_EQ(link->lastSyncedAt(), Date(1000));
}

TEST_F(SyncLinkTest, AFlushCutsALongPollAndRunsWithoutOne) {
  link = makeLink();
  agree(*link, 4);
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return link->isAsking() && script->isHolding(); }));
  int statuses = 0;
  link->onStatus = [&] { ++statuses; };
  script->fetch(SyncFetched::unchanged());
  EXPECT_EQ(finish(link->flush()), Outcome::upToDate());
  ASSERT_GE(script->fetches.size(), 2u);
  EXPECT_EQ(script->fetches[0].wait, 10);
  EXPECT_EQ(script->fetches[1].wait, 0);
  EXPECT_EQ(statuses, 1);  // the cut run is an interruption: no status for it
  EXPECT_EQ(link->failures(), 0);
}

TEST_F(SyncLinkTest, AFlushDuringAStoreLongerThanItsWaitIsInterrupted) {
  link = makeLink();
  agree(*link, 4);
  app.document.settings.name = "Ada L.";
  script->fetch(SyncFetched::unchanged());
  script->store(SyncStored::stored(5), /*hold=*/true);
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return script->isHolding() && !script->stores.empty(); }));
  EXPECT_EQ(finish(link->flush()), Outcome::interrupted());
  EXPECT_EQ(sleeper->waits, std::vector<double>(40, 0.05));
  EXPECT_TRUE(link->isBusy());  // the loop's run goes on
  script->release();
  ASSERT_TRUE(driveUntil(io, [&] { return link->state().version == 5; }));
  EXPECT_EQ(link->failures(), 0);
}

TEST_F(SyncLinkTest, FailuresCountRunsOfTheFlushAndOfTheLoopAlike) {
  link = makeLink();
  agree(*link, 4);
  script->fetchFails(failure("The server answered with an error (502)."));
  EXPECT_EQ(finish(link->flush()), Outcome::failed("The server answered with an error (502)."));
  script->fetchFails(failure("The server answered with an error (503)."));
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return link->failures() == 2; }));
  EXPECT_EQ(link->lastError(), "The server answered with an error (503).");
  link->stop();
  driveUntil(io, [] { return false; }, 1000);
  script->fetch(SyncFetched::empty(), false, [&] { app.document.settings.hasOnboarded = false; });
  EXPECT_EQ(finish(link->flush()), Outcome::nothingToShare());
  EXPECT_EQ(link->failures(), 0);  // a run that completes, whatever it found
  EXPECT_EQ(link->lastError(), std::nullopt);
}

TEST_F(SyncLinkTest, StopCutsTheLongPollAndEndsTheLoop) {
  link = makeLink();
  agree(*link, 4);
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return link->isAsking() && script->isHolding(); }));
  link->stop();
  EXPECT_FALSE(link->isLooping());
  driveUntil(io, [] { return false; }, 1000);
  EXPECT_FALSE(link->isBusy());
  EXPECT_FALSE(link->isAsking());
  EXPECT_EQ(script->fetches.size(), 1u);
  EXPECT_EQ(link->failures(), 0);
}

TEST_F(SyncLinkTest, CancellingTheCallerOfARunCutsItsQuestionToo) {
  link = makeLink();
  agree(*link, 4);
  asio::cancellation_signal signal;
  auto ended = testing::spawn(io, link->sync(10), signal.slot());
  ASSERT_TRUE(driveUntil(io, [&] { return script->isHolding(); }));
  signal.emit(asio::cancellation_type::terminal);
  ASSERT_TRUE(driveUntil(io, [&] { return ended->done; }));
  EXPECT_EQ(ended->get(), Outcome::interrupted());
  EXPECT_FALSE(link->isAsking());
  EXPECT_FALSE(link->isBusy());
}

TEST_F(SyncLinkTest, AReleasedLinkLetsItsLoopEndAtItsNextTurn) {
  link = makeLink();
  agree(*link, 4);
  script->fetchFails(failure("The server answered with an error (500)."));
  std::weak_ptr<SyncLink> weak = link;
  link->start();
  ASSERT_TRUE(driveUntil(io, [&] { return !sleeper->waits.empty(); }));
  link.reset();
  driveUntil(io, [] { return false; }, 1000);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(script->fetches.size(), 1u);
}

}  // namespace
}  // namespace kova
