#include "helper/app_closer.h"

#include <gtest/gtest.h>

#include "core/shieldhelper/helper_install.h"
#include "helper/keeper_test_support.h"

namespace kova {
namespace {

using Events = std::vector<std::string>;
using testing::FakeMachine;

const std::string kChat = "/Applications/Chat.app";
const std::string kChatID = "com.example.chat";

struct Closer {
  FakeMachine machine;
  AppCloser::Asked asked;

  Closer() {
    machine.running = {{501, 501, kChat + "/Contents/MacOS/Chat"}};
    machine.identifiers[kChat] = kChatID;
  }

  Events close(double uptime, const std::vector<std::string>& apps = {kChatID}) {
    machine.now.uptime = uptime;
    AppCloser::closeBlocked(machine, asked, apps, machine.now);
    return machine.take();
  }
};

TEST(AppCloser, AsksPolitelyThenEndsHardFiveSecondsLater) {
  Closer c;
  EXPECT_EQ(c.close(100), (Events{"kill -TERM 501", "# Closing a blocked app."}));
  EXPECT_EQ(c.asked, (AppCloser::Asked{{501, 100}}));
  EXPECT_EQ(c.close(104.9), Events{});
  EXPECT_EQ(c.close(105), Events{"kill -KILL 501"});
  // A program that survives is ended hard at every later pass; the first request's time stays.
  EXPECT_EQ(c.close(108), Events{"kill -KILL 501"});
  EXPECT_EQ(c.asked, (AppCloser::Asked{{501, 100}}));
  // An uptime that went back counts as waited long enough.
  c.asked[501] = 200;
  EXPECT_EQ(c.close(150), Events{"kill -KILL 501"});
}

TEST(AppCloser, ForgetsProgramsThatQuitOrAreNoLongerBlocked) {
  Closer c;
  c.close(100);
  c.machine.running.clear();
  EXPECT_EQ(c.close(101), Events{});
  EXPECT_TRUE(c.asked.empty());
  // Started again later: asked politely first.
  c.machine.running = {{502, 501, kChat + "/Contents/MacOS/Chat"}};
  EXPECT_EQ(c.close(200), (Events{"kill -TERM 502", "# Closing a blocked app."}));

  // Nothing to close any more: the list empties without the programs being listed.
  int listings = c.machine.listings;
  EXPECT_EQ(c.close(201, {}), Events{});
  EXPECT_TRUE(c.asked.empty());
  EXPECT_EQ(c.machine.listings, listings);
  EXPECT_EQ(c.close(202), (Events{"kill -TERM 502", "# Closing a blocked app."}));

  // Still running but no longer among the blocked apps: forgotten too.
  EXPECT_EQ(c.close(203, {"com.example.other"}), Events{});
  EXPECT_TRUE(c.asked.empty());
}

TEST(AppCloser, LeavesAloneWhatItMayNotClose) {
  struct Case {
    const char* what;
    RunningProgram program;
    std::optional<std::string> bundleID;  // of the program's bundle, when it has one
  };
  const Case cases[] = {
      {"a process of root", {501, 0, kChat + "/Contents/MacOS/Chat"}, kChatID},
      {"pid 1", {1, 501, kChat + "/Contents/MacOS/Chat"}, kChatID},
      {"pid 0", {0, 501, kChat + "/Contents/MacOS/Chat"}, kChatID},
      {"a negative pid", {-5, 501, kChat + "/Contents/MacOS/Chat"}, kChatID},
      {"not inside an app bundle", {501, 501, "/usr/local/bin/chat"}, kChatID},
      {"a helper tool inside the bundle", {501, 501, kChat + "/Contents/MacOS/bin/helper"}, kChatID},
      {"an identifier that cannot be told", {501, 501, kChat + "/Contents/MacOS/Chat"}, std::nullopt},
      {"another app's identifier", {501, 501, kChat + "/Contents/MacOS/Chat"}, "com.example.mail"},
      {"an app of the system", {501, 501, "/System/Library/CoreServices/Chat.app/Contents/MacOS/Chat"}, kChatID},
      {"the app itself", {501, 501, kChat + "/Contents/MacOS/Chat"}, VariroHelper::appIdentifier()},
      {"the helper", {501, 501, kChat + "/Contents/MacOS/Chat"}, VariroHelper::label()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Closer closer;
    closer.machine.running = {c.program};
    closer.machine.identifiers.clear();
    if (c.bundleID) {
      closer.machine.identifiers[kChat] = *c.bundleID;
      closer.machine.identifiers["/System/Library/CoreServices/Chat.app"] = *c.bundleID;
    }
    // The blocked list names the identifier even when it is the app's or the helper's own.
    std::vector<std::string> apps = {kChatID, VariroHelper::appIdentifier(), VariroHelper::label()};
    EXPECT_EQ(closer.close(100, apps), Events{});
    EXPECT_TRUE(closer.asked.empty());
  }
}

TEST(AppCloser, ClosesEveryBlockedProgramInListingOrder) {
  Closer c;
  c.machine.running = {
      {601, 501, "/Applications/Mail.app/Contents/MacOS/Mail"},
      {501, 501, kChat + "/Contents/MacOS/Chat"},
      {502, 502, kChat + "/Contents/MacOS/Chat"},
  };
  c.machine.identifiers["/Applications/Mail.app"] = "com.example.mail";
  EXPECT_EQ(c.close(100, {"com.example.mail", kChatID}),
            (Events{"kill -TERM 601", "# Closing a blocked app.", "kill -TERM 501",
                    "# Closing a blocked app.", "kill -TERM 502", "# Closing a blocked app."}));
  // One of them quit; the others are ended hard later.
  c.machine.running.erase(c.machine.running.begin() + 1);
  EXPECT_EQ(c.close(106, {"com.example.mail", kChatID}), (Events{"kill -KILL 601", "kill -KILL 502"}));
  EXPECT_EQ(c.asked, (AppCloser::Asked{{502, 100}, {601, 100}}));
}

}  // namespace
}  // namespace kova
