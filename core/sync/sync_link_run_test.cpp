// The run of the sync link over a scripted transport: what it fetches, merges, adopts, saves and
// stores, and how it ends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/sync/sync_link.h"
#include "core/sync/sync_link_test_support.h"

namespace kova {
namespace {

using Outcome = SyncLink::Outcome;
using testing::failure;
using testing::onboarded;

class SyncRunTest : public testing::SyncLinkFixture {
 protected:
  void SetUp() override { link = makeLink(); }
};

AppData withBodyweight(AppData document, double kg) {
  document.settings.bodyweight = kg;
  return document;
}

TEST_F(SyncRunTest, TheFirstRunOfANewDeviceMergesTheServersCopyWithoutABase) {
  struct Case {
    const char* name;
    AppData local;
    AppData server;
    Outcome outcome;
    bool adopts;
    bool stores;
  };
  AppData notSetUp = onboarded("Bea");
  notSetUp.settings.hasOnboarded = false;
  const Case cases[] = {
      // Without a base the server's side is preferred, so a fresh install takes the account's data.
      {"a device not set up", AppData{}, onboarded("Ada"), Outcome::pulled(), true, false},
      {"two set-up devices", onboarded("Bea"), onboarded("Ada"), Outcome::pulled(), true, false},
      // Only a set-up device against a server copy that is not set up keeps its own, and sends it.
      {"a server copy not set up", onboarded("Bea"), notSetUp, Outcome::pushed(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link->reset();
    *script = {};
    app.document = c.local;
    app.adopted.clear();
    script->fetch(SyncFetched::document(7, c.server.encode()));
    script->store(SyncStored::stored(8));
    EXPECT_EQ(finish(link->sync(10)), c.outcome);
    ASSERT_EQ(script->fetches.size(), 1u);
    EXPECT_EQ(script->fetches[0].since, 0);
    EXPECT_EQ(script->fetches[0].wait, 0);  // no base: something local may be waiting
    EXPECT_EQ(app.adopted.size(), c.adopts ? 1u : 0u);
    if (c.adopts) {
      EXPECT_EQ(app.adopted[0], c.server);
    }
    ASSERT_EQ(script->stores.size(), c.stores ? 1u : 0u);
    if (c.stores) {
      EXPECT_EQ(script->stores[0].base, 7);  // on the server's copy just merged
      EXPECT_EQ(AppData::decode(script->stores[0].body), c.local);
      EXPECT_EQ(link->state(), (SyncState{8, c.local, std::nullopt}));
    } else {
      EXPECT_EQ(link->state(), (SyncState{7, c.server, std::nullopt}));
    }
  }
}

TEST_F(SyncRunTest, AnEmptyServerGetsASetUpDocumentWhateverTheBase) {
  agree(*link, 3);
  script->fetch(SyncFetched::empty());
  script->store(SyncStored::stored(1));
  EXPECT_EQ(finish(link->sync(10)), Outcome::pushed());
  ASSERT_EQ(script->stores.size(), 1u);
  EXPECT_EQ(script->stores[0].base, 3);
  EXPECT_EQ(app.saves, 1);
  EXPECT_EQ(link->state(), (SyncState{1, app.document, std::nullopt}));

  // A document that is not set up is never stored.
  link->reset();
  app.document = AppData{};
  script->fetch(SyncFetched::empty());
  EXPECT_EQ(finish(link->sync(10)), Outcome::nothingToShare());
  EXPECT_EQ(script->stores.size(), 1u);
  EXPECT_EQ(app.saves, 1);
}

TEST_F(SyncRunTest, NothingChangedOnEitherSideIsALongPollAndNoStore) {
  agree(*link, 4);
  const SyncState before = link->state();
  script->fetch(SyncFetched::unchanged());
  EXPECT_EQ(finish(link->sync(10)), Outcome::upToDate());
  ASSERT_EQ(script->fetches.size(), 1u);
  EXPECT_EQ(script->fetches[0].since, 4);
  EXPECT_EQ(script->fetches[0].wait, 10);
  EXPECT_TRUE(script->stores.empty());
  EXPECT_EQ(app.saves, 0);
  EXPECT_EQ(link->state(), before);
}

TEST_F(SyncRunTest, ALocalChangeFetchesAtOnceAndIsStoredOnTheAgreedVersion) {
  agree(*link, 4);
  app.document.settings.name = "Ada L.";
  int savesAtStore = -1;
  script->fetch(SyncFetched::unchanged());
  script->store(SyncStored::stored(5), false, [&] { savesAtStore = app.saves; });
  EXPECT_EQ(finish(link->sync(10)), Outcome::pushed());
  EXPECT_EQ(script->fetches[0].wait, 0);
  ASSERT_EQ(script->stores.size(), 1u);
  EXPECT_EQ(script->stores[0].base, 4);
  EXPECT_EQ(AppData::decode(script->stores[0].body), app.document);
  EXPECT_EQ(savesAtStore, 1);  // the app saved before the document went out
  EXPECT_EQ(link->state(), (SyncState{5, app.document, std::nullopt}));
}

TEST_F(SyncRunTest, AConflictIsMergedAndStoredAgainOnTheConflictsVersion) {
  agree(*link, 4);
  const AppData base = app.document;
  app.document.settings.name = "Ada L.";
  const AppData other = withBodyweight(base, 80);  // the other device's change
  SyncState stateAtSecondStore;
  script->fetch(SyncFetched::unchanged());
  script->store(SyncStored::conflict(9, other.encode()));
  script->store(SyncStored::stored(10), false, [&] { stateAtSecondStore = link->state(); });
  EXPECT_EQ(finish(link->sync(10)), Outcome::merged());

  AppData both = withBodyweight(base, 80);
  both.settings.name = "Ada L.";
  ASSERT_EQ(app.adopted.size(), 1u);
  EXPECT_EQ(app.adopted[0], both);
  ASSERT_EQ(script->stores.size(), 2u);
  EXPECT_EQ(script->stores[1].base, 9);
  EXPECT_EQ(AppData::decode(script->stores[1].body), both);
  // The conflict's copy became the base before the merged document went out.
  EXPECT_EQ(stateAtSecondStore, (SyncState{9, other, std::nullopt}));
  EXPECT_EQ(link->state(), (SyncState{10, both, std::nullopt}));
  EXPECT_EQ(app.saves, 2);
}

TEST_F(SyncRunTest, AConflictThatAlreadyHoldsTheLocalChangeEndsWithoutAnotherStore) {
  struct Case {
    const char* name;
    bool storedFirst;  // an earlier pass of the run already stored
    Outcome outcome;
  };
  const Case cases[] = {{"no store taken", false, Outcome::upToDate()}, {"after a store", true, Outcome::pushed()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *script = {};
    app.document = onboarded("Ada");
    agree(*link, 4);
    app.document.settings.name = "Ada L.";
    const AppData mine = app.document;
    script->fetch(SyncFetched::unchanged());
    if (c.storedFirst) {
      script->store(SyncStored::stored(5), false, [&] { app.document.settings.name = "Ada Lo."; });
      script->store(SyncStored::conflict(9, [&] {
        AppData same = mine;
        same.settings.name = "Ada Lo.";
        return same.encode();
      }()));
    } else {
      script->store(SyncStored::conflict(9, mine.encode()));
    }
    EXPECT_EQ(finish(link->sync(10)), c.outcome);
    EXPECT_TRUE(app.adopted.empty());
    EXPECT_EQ(link->state().version, 9);
    EXPECT_EQ(link->state().base, app.document);
  }
}

TEST_F(SyncRunTest, ADocumentNotSetUpStartsOverFromVersionZero) {
  agree(*link, 4);
  app.document = AppData{};
  script->fetch(SyncFetched::empty());
  EXPECT_EQ(finish(link->sync(10)), Outcome::nothingToShare());
  ASSERT_EQ(script->fetches.size(), 1u);
  EXPECT_EQ(script->fetches[0].since, 0);
  EXPECT_EQ(link->state(), SyncState::fresh(std::nullopt));
  EXPECT_FALSE(link->hasHistory());
}

TEST_F(SyncRunTest, ServerCopiesThatDoNotReadAndOtherErrorsEndTheRun) {
  AppData newer = onboarded("Ada");
  newer.version = 4;
  AppData unwritable = onboarded("Ada");
  unwritable.settings.bodyweight = std::numeric_limits<double>::quiet_NaN();
  const std::string unreadable(SyncLink::unreadableServerMessage);
  const std::string newerText(SyncLink::newerServerMessage);
  struct Case {
    const char* name;
    std::function<void()> script;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a fetched body that is not JSON", [&] { script->fetch(SyncFetched::document(5, "{\"version\":")); }, unreadable},
      {"a fetched body that is no document", [&] { script->fetch(SyncFetched::document(5, "[1,2]")); }, unreadable},
      // The version header numbers the server's copies; the field is the document's format.
      {"a fetched copy of a newer format", [&] { script->fetch(SyncFetched::document(2, newer.encode())); }, newerText},
      {"a conflict body that does not read",
       [&] {
         script->fetch(SyncFetched::empty());
         script->store(SyncStored::conflict(6, "nope"));
       },
       unreadable},
      {"a conflict copy of a newer format",
       [&] {
         script->fetch(SyncFetched::empty());
         script->store(SyncStored::conflict(6, newer.encode()));
       },
       newerText},
      {"a store refused by the server",
       [&] {
         script->fetch(SyncFetched::empty());
         script->storeFails(failure("The data is too large for the server."));
       },
       "The data is too large for the server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *script = {};
    link->reset();
    c.script();
    EXPECT_EQ(finish(link->sync(10)), Outcome::failed(c.message));
    EXPECT_EQ(link->lastError(), c.message);
  }

  // A document the JSON writer cannot write fails with the writer's error, after the app saved.
  *script = {};
  app.saves = 0;
  app.document = unwritable;
  script->fetch(SyncFetched::empty());
  const Outcome outcome = finish(link->sync(10));
  EXPECT_EQ(outcome.kind, Outcome::Kind::failed);
  EXPECT_FALSE(outcome.message.empty());
  EXPECT_TRUE(script->stores.empty());
  EXPECT_EQ(app.saves, 1);
}

TEST_F(SyncRunTest, TheSixthStoreAnswerEndsTheRunEvenWhenItWasStored) {
  const std::string keepsChanging(SyncLink::keepsChangingMessage);
  EXPECT_EQ(keepsChanging, "The other device keeps changing the data. Trying again shortly.");
  for (bool lastStored : {false, true}) {
    SCOPED_TRACE(lastStored ? "the sixth answer stored" : "six conflicts");
    *script = {};
    app.document = onboarded("Ada");
    agree(*link, 4);
    app.document.settings.name = "Ada L.";
    script->fetch(SyncFetched::unchanged());
    for (int i = 0; i < 5; ++i) {
      // Each time the other device has changed the weight again.
      script->store(SyncStored::conflict(10 + i, withBodyweight(onboarded("Ada"), 80.0 + i).encode()));
    }
    script->store(lastStored ? SyncStored::stored(20) : SyncStored::conflict(20, onboarded("Ada").encode()));
    EXPECT_EQ(finish(link->sync(10)), Outcome::failed(keepsChanging));
    ASSERT_EQ(script->stores.size(), 6u);
    EXPECT_EQ(script->stores[5].base, 14);
    // A stored sixth answer was saved before the run failed; a conflict's copy was never merged.
    EXPECT_EQ(link->state().version, lastStored ? 20 : 14);
    EXPECT_EQ(link->lastError(), keepsChanging);
  }
}

TEST(SyncLinkDecode, TheServersDocumentReadsLenientlyUpToThisFormat) {
  EXPECT_EQ(SyncLink::decodeServerDocument("{}").version, 1);  // a document without a version
  EXPECT_EQ(SyncLink::decodeServerDocument(onboarded("Ada").encode()), onboarded("Ada"));
  EXPECT_THROW(SyncLink::decodeServerDocument(""), Sync::Failure);
}

}  // namespace
}  // namespace kova
