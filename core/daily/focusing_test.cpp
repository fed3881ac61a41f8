#include "core/daily/focusing.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

FocusSession session(std::string id, bool ended) {
  FocusSession s;
  s.id = std::move(id);
  s.title = "t";
  s.day = "2026-03-07";
  if (ended) s.endedAt = Date(10);
  return s;
}

TEST(FocusingRunningTest, TheLastOpenSessionFromTheEnd) {
  EXPECT_EQ(Focusing::running(std::vector<FocusSession>{}), std::nullopt);
  EXPECT_EQ(Focusing::running({session("a", true), session("b", true)}), std::nullopt);
  auto found = Focusing::running({session("a", false), session("b", false), session("c", true)});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, "b");
}

TEST(FocusingRunningTest, TheDocumentFormLooksAtItsFocusSessions) {
  AppData data;
  data.focusSessions = {session("a", false), session("b", false), session("c", true)};
  ASSERT_TRUE(Focusing::running(data));
  EXPECT_EQ(Focusing::running(data)->id, "b");
  EXPECT_FALSE(Focusing::running(AppData{}));
}

}  // namespace
}  // namespace kova
