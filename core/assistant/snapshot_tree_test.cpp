#include "core/assistant/snapshot_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/snapshot.h"
#include "core/assistant/snapshot_test_support.h"
#include "core/base/errors.h"
#include "core/base/json.h"

namespace kova::Snapshot {
namespace {

using nlohmann::json;
using snapshot_test::sameTree;

std::string textOf(const Node& node) {
  kova::json::Writer writer;
  write(writer, node);
  return writer.take();
}

TEST(SnapshotTree, ObjectsKeepKeysSortedAndOnce) {
  Tree tree;
  Node object = Node::object(tree.arena());
  // Out of order, a key set twice (the last value stands), keys that are prefixes of others,
  // and bytes above 0x7F, which sort after every ASCII byte as std::string sorts them.
  for (const char* key : {"b", "a_b", "\xC3\xA9", "a", "ab", "B", "a"}) object.set(key, std::string(key) + "!");
  object.set("b", 2);
  EXPECT_EQ(textOf(object), R"({"B":"B!","a":"a!","a_b":"a_b!","ab":"ab!","b":2,"é":"é!"})");
  EXPECT_EQ(object.size(), 6u);  // more than the room an object is made with
  ASSERT_NE(object.find("ab"), nullptr);
  EXPECT_EQ(object.find("ab")->asText(), "ab!");
  EXPECT_EQ(object.find("c"), nullptr);
  EXPECT_EQ(Node::integer(1).find("a"), nullptr);

  // A key that is not a literal is copied: changing its text afterwards changes nothing.
  std::string made = "zz";
  object.set(made, 3);
  made = "aa";
  EXPECT_NE(object.find("zz"), nullptr);
  EXPECT_EQ(object.find("aa"), nullptr);
  EXPECT_NE(textOf(object).find(R"("zz":3,"é")"), std::string::npos);

  // The same keys in a nlohmann object give the same text.
  json same = object;
  EXPECT_EQ(Snapshot::json(same), textOf(object));
}

TEST(SnapshotTree, KindsAsNlohmannTakesThem) {
  struct Case {
    Node node;
    std::string text;
    json expected;
  };
  Tree tree;
  std::pmr::memory_resource& arena = tree.arena();
  const std::vector<Case> cases = {
      {Node::of(true, arena), "true", true},
      {Node::of(int64_t{80}, arena), "80", 80},
      {Node::of(80.0, arena), "80.0", 80.0},
      {Node::of(-0.0, arena), "0.0", -0.0},
      {Node::of(0.65, arena), "0.65", 0.65},
      {Node::of(1e19, arena), "1e+19", 1e19},
      {Node::of(std::size_t{7}, arena), "7", std::size_t{7}},
      {Node::of(std::numeric_limits<uint64_t>::max(), arena), "18446744073709551615",
       std::numeric_limits<uint64_t>::max()},
      {Node::of(std::numeric_limits<int64_t>::min(), arena), "-9223372036854775808",
       std::numeric_limits<int64_t>::min()},
      {Node::of("x\"\n", arena), R"("x\"\n")", "x\"\n"},
      {Node::of(std::vector<std::string>{"a", ""}, arena), R"(["a",""])", {"a", ""}},
      {Node(), "null", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textOf(c.node), c.text);
    EXPECT_TRUE(sameTree(c.node, c.expected)) << c.text;
    // The nlohmann tree of the node writes the same text.
    EXPECT_EQ(kova::json::writeTree(c.node, false, kova::json::WholeReals::withFraction), c.text);
  }
  EXPECT_EQ(Node::of(int64_t{80}, arena).kind(), Node::Kind::integer);
  EXPECT_EQ(Node::of(std::size_t{80}, arena).kind(), Node::Kind::unsignedInteger);
  EXPECT_EQ(Node::of(80.0, arena).kind(), Node::Kind::real);
}

TEST(SnapshotTree, TextsAreCopiedIntoTheArena) {
  Tree tree;
  Node list = Node::array(tree.arena());
  {
    std::string passing(100, 'x');
    list.push(passing);
    passing.assign(100, 'y');
  }
  list.push(std::string_view());
  // Many more elements than the room made at first, so that the array grows in the arena.
  for (int i = 0; i < 5000; ++i) list.push(std::to_string(i));
  tree.root() = list;
  const Tree moved = std::move(tree);
  ASSERT_EQ(moved.root().size(), 5002u);
  EXPECT_EQ(moved.root().elements()[0].asText(), std::string(100, 'x'));
  EXPECT_EQ(moved.root().elements()[1].asText(), "");
  EXPECT_EQ(moved.root().elements()[5001].asText(), "4999");
}

TEST(SnapshotTree, WritingFailsOnlyOnANumberThatIsNotFinite) {
  Tree tree;
  Node object = Node::object(tree.arena());
  object.set("name", "Caf\xC3(");
  EXPECT_EQ(textOf(object), "{\"name\":\"Caf\xEF\xBF\xBD(\"}");
  tree.root() = object;
  EXPECT_EQ(Snapshot::json(tree), textOf(object));
  object.set("nested", Node::array(tree.arena())).push(std::nan(""));
  EXPECT_THROW(textOf(object), EncodeError);
  EXPECT_EQ(Snapshot::json(tree), "{}");
  EXPECT_EQ(Snapshot::json(Tree()), "null");
}

}  // namespace
}  // namespace kova::Snapshot
