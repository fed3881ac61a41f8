// The snapshot's tree: JSON values whose texts, arrays and objects all live in one arena owned by
// the tree, so that a snapshot of many thousand values is built with a few large allocations and
// freed at once.
//
// A `Node` is a small handle: a scalar held in place, or a text, array or object in the arena of
// the `Tree` it was made for. Copies of a node refer to the same text, array or object, and a
// node must not outlive its tree nor be put into another tree. An object keeps its members
// sorted by key (bytes compared as unsigned characters, as std::string orders them), each key
// once: setting a key that is already there replaces its value. Integers, unsigned integers and
// reals are distinct kinds, as the snapshot writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace kova::json {
class Writer;  // core/base/json.h
}  // namespace kova::json

namespace kova::Snapshot {

class Node {
 public:
  // The room an object has for members when made, unless told: most objects of a snapshot have
  // no more, and the larger ones are made with the room they need.
  static constexpr std::size_t kObjectRoom = 4;

  enum class Kind : uint8_t { null, boolean, integer, unsignedInteger, real, text, array, object };
  // One member of an object: its key (in the arena, or a string literal) and its value.
  struct Entry;

  // Null.
  Node() = default;
  static Node boolean(bool b);
  static Node integer(int64_t i);
  static Node unsignedInteger(uint64_t u);
  static Node real(double d);
  // A text copied into the arena.
  static Node text(std::string_view s, std::pmr::memory_resource& arena);
  // An empty array with room for `room` elements, and an empty object with room for `room`
  // members, in the arena.
  static Node array(std::pmr::memory_resource& arena, std::size_t room = 0);
  static Node object(std::pmr::memory_resource& arena, std::size_t room = kObjectRoom);
  // A value of a plain C++ type, as nlohmann::json would take it: bool, a signed integer type
  // (integer), an unsigned one (unsigned integer), a floating-point type (real), a text, a
  // vector of texts (an array of texts), or a node as it is.
  template <class T>
  static Node of(const T& value, std::pmr::memory_resource& arena);

  Kind kind() const { return kind_; }
  // The scalar of its kind; undefined for a node of another kind.
  bool asBoolean() const { return scalar_.b; }
  int64_t asInteger() const { return scalar_.i; }
  uint64_t asUnsignedInteger() const { return scalar_.u; }
  double asReal() const { return scalar_.d; }
  std::string_view asText() const { return {scalar_.s, textSize_}; }
  // An array's elements and an object's members in key order; empty for any other kind.
  std::span<const Node> elements() const;
  std::span<const Entry> members() const;
  // The elements of an array or the members of an object; 0 for any other kind.
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // The value under the key of an object; none when it is absent or the node is no object.
  const Node* find(std::string_view key) const;

  // Appends to an array (the value converted as by `of`).
  void push(Node value);
  template <class T>
  void push(const T& value) {
    push(of(value, arena()));
  }
  // Sets the key of an object to the value (converted as by `of`), replacing the value it had.
  // Returns the value as stored. The key is copied into the arena, but for a string literal,
  // which outlives every tree and is kept where it stands.
  Node& set(std::string_view key, Node value) { return setKey(text(key, arena()).asText(), value); }
  template <class T>
  Node& set(std::string_view key, const T& value) {
    return set(key, of(value, arena()));
  }
  template <std::size_t N>
  Node& set(const char (&literal)[N], Node value) {
    return setKey(std::string_view(literal, N - 1), value);
  }
  template <std::size_t N, class T>
  Node& set(const char (&literal)[N], const T& value) {
    return setKey(std::string_view(literal, N - 1), of(value, arena()));
  }

  // The arena of an array or object; undefined for any other kind.
  std::pmr::memory_resource& arena() const;

 private:
  using Elements = std::pmr::vector<Node>;
  using Members = std::pmr::vector<Entry>;

  union Scalar {
    bool b;
    int64_t i;
    uint64_t u;
    double d;
    const char* s;
    Elements* elements;
    Members* members;
  };

  static Node scalar(Kind kind, Scalar value);
  // `set` with a key that lives as long as the tree.
  Node& setKey(std::string_view key, Node value);

  Kind kind_ = Kind::null;
  std::size_t textSize_ = 0;
  Scalar scalar_{.i = 0};
};

struct Node::Entry {
  std::string_view key;
  Node value;
};

template <class T>
Node Node::of(const T& value, std::pmr::memory_resource& arena) {
  if constexpr (std::is_same_v<T, Node>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return boolean(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return integer(value);
  } else if constexpr (std::is_integral_v<T>) {
    return unsignedInteger(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return real(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return text(value, arena);
  } else {
    static_assert(std::is_same_v<T, std::vector<std::string>>, "no snapshot node for this type");
    Node list = array(arena, value.size());
    for (const std::string& s : value) list.push(text(s, arena));
    return list;
  }
}

// A snapshot's tree: its arena and its root (null until set). Moving a tree keeps its nodes where
// they are.
class Tree {
 public:
  Tree();
  Tree(Tree&&) noexcept = default;
  Tree& operator=(Tree&&) noexcept = default;
  ~Tree();

  std::pmr::memory_resource& arena() { return *arena_; }
  Node& root() { return root_; }
  const Node& root() const { return root_; }

 private:
  std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
  Node root_;
};

// The node and the tree as a nlohmann::json tree, for readers that want one (integers as
// integers, reals as reals); through these, a node or a tree converts to nlohmann::json.
void to_json(nlohmann::json& out, const Node& node);
void to_json(nlohmann::json& out, const Tree& tree);

// The node that `make` builds in the arena it is given (a tree of its own), as a nlohmann tree.
template <class Make>
nlohmann::json nlohmannOf(Make make) {
  Tree tree;
  return make(tree.arena());
}

// Writes the node compactly through the writer's number rules, object keys in ascending order,
// a real whose value is whole with a fraction ("80.0"); EncodeError on a number that is not
// finite.
void write(json::Writer& writer, const Node& node);

}  // namespace kova::Snapshot
