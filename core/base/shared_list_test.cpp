#include "core/base/shared_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/json.h"

namespace kova {
namespace {

using Texts = std::vector<std::string>;

TEST(SharedList, ACopySharesUntilEitherChanges) {
  SharedList<std::string> a = Texts{"one.test", "two.test"};
  SharedList<std::string> b = a;
  EXPECT_TRUE(b.shares(a));
  EXPECT_EQ(b.data(), a.data());

  b.push_back("three.test");
  EXPECT_FALSE(b.shares(a));
  EXPECT_EQ(a, (Texts{"one.test", "two.test"}));
  EXPECT_EQ(b, (Texts{"one.test", "two.test", "three.test"}));

  // The original changes alone too, and a list no one shares is changed where it stands.
  SharedList<std::string> c = a;
  a.edit()[0] = "changed.test";
  EXPECT_EQ(c, (Texts{"one.test", "two.test"}));
  const Texts* own = &a.edit();
  a.push_back("more.test");
  a.edit().pop_back();
  EXPECT_EQ(&a.items(), own);
  EXPECT_EQ(a, (Texts{"changed.test", "two.test"}));
}

TEST(SharedList, EqualityIsByElementsInOrder) {
  SharedList<std::string> a = Texts{"a.test", "b.test"};
  SharedList<std::string> sameElements = Texts{"a.test", "b.test"};
  SharedList<std::string> otherOrder = Texts{"b.test", "a.test"};
  EXPECT_FALSE(sameElements.shares(a));
  EXPECT_EQ(a, sameElements);
  EXPECT_NE(a, otherOrder);
  EXPECT_EQ(SharedList<std::string>(), SharedList<std::string>(Texts{}));
  EXPECT_EQ(SharedList<std::string>(), Texts{});
  EXPECT_NE(a, SharedList<std::string>());
  SharedList<std::string> emptied = a;
  emptied.clear();
  EXPECT_TRUE(emptied.empty());
  EXPECT_EQ(a.size(), 2u);
}

TEST(SharedList, TakeMovesOnlyWhatNoOtherListShares) {
  SharedList<std::string> alone = Texts{"a.test"};
  const std::string* at = alone.data();
  Texts taken = std::move(alone).take();
  EXPECT_EQ(taken.data(), at);

  SharedList<std::string> first = Texts{"b.test"};
  SharedList<std::string> second = first;
  Texts copy = std::move(second).take();
  EXPECT_EQ(copy, (Texts{"b.test"}));
  EXPECT_EQ(first, (Texts{"b.test"}));
  EXPECT_NE(copy.data(), first.data());
}

TEST(SharedList, ReadsAndWritesAsAJSONArray) {
  SharedList<std::string> list = Texts{"a.test", "b\"c"};
  EXPECT_EQ(json::encode(list), R"(["a.test","b\"c"])");
  EXPECT_EQ(json::decode<SharedList<std::string>>(R"(["a.test","b\"c"])"), list);
  EXPECT_TRUE(json::decode<SharedList<std::string>>("[]").empty());
  EXPECT_THROW(json::decode<SharedList<std::string>>(R"(["a", 1])"), DecodeError);
}

// A writer that copies repeated lists writes the text it would write without copying: wherever
// the lists stand, whatever they hold, and in the pretty layout too (where nothing is copied).
TEST(SharedList, AListWrittenAgainIsTheTextOfWritingItAgain) {
  SharedList<std::string> names = Texts{"a.test", "quote\"d", "caf\u00e9"};
  SharedList<std::string> empty;
  SharedList<std::string> other = Texts{"b.test"};
  for (bool pretty : {false, true}) {
    auto write = [&](bool copying, bool shared) {
      json::Writer w(pretty);
      if (copying) w.copyRepeatedLists();
      SharedList<std::string> again = shared ? names : SharedList<std::string>(names.items());
      w.beginObject();
      w.field("first", names);
      w.field("empty", empty);
      w.key("nested");
      w.beginArray();
      w.value(again);
      w.value(other);
      w.value(again);
      w.value(empty);
      w.endArray();
      w.field("last", again);
      w.endObject();
      return w.take();
    };
    EXPECT_EQ(write(true, true), write(false, false)) << pretty;
    EXPECT_EQ(write(true, false), write(false, false)) << pretty;
  }
}

}  // namespace
}  // namespace kova
