#include "core/assistant/snapshot_tree.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/base/json.h"

namespace kova::Snapshot {

namespace {

// The first block of a tree's arena; later blocks grow from it, so a large snapshot takes a few
// dozen allocations.
constexpr std::size_t kFirstBlock = 64 * 1024;

// Whether `a` sorts before `b`, bytes compared as unsigned characters. The keys of one object
// mostly differ in their first byte, which is looked at before the rest.
bool before(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty() && a.front() != b.front()) {
    return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front());
  }
  return a < b;
}

bool keyBefore(const Node::Entry& entry, std::string_view key) { return before(entry.key, key); }

}  // namespace

Node Node::scalar(Kind kind, Scalar value) {
  Node n;
  n.kind_ = kind;
  n.scalar_ = value;
  return n;
}

Node Node::boolean(bool b) { return scalar(Kind::boolean, {.b = b}); }

Node Node::integer(int64_t i) { return scalar(Kind::integer, {.i = i}); }

Node Node::unsignedInteger(uint64_t u) { return scalar(Kind::unsignedInteger, {.u = u}); }

Node Node::real(double d) { return scalar(Kind::real, {.d = d}); }

Node Node::text(std::string_view s, std::pmr::memory_resource& arena) {
  Node n;
  n.kind_ = Kind::text;
  n.textSize_ = s.size();
  if (s.empty()) {
    n.scalar_.s = "";
  } else {
    char* copy = static_cast<char*>(arena.allocate(s.size(), 1));
    std::memcpy(copy, s.data(), s.size());
    n.scalar_.s = copy;
  }
  return n;
}

// The containers are made in the arena and never destroyed: their elements hold nothing to
// release and the arena gives back all of its memory at once.
Node Node::array(std::pmr::memory_resource& arena, std::size_t room) {
  Node n;
  n.kind_ = Kind::array;
  n.scalar_.elements = std::pmr::polymorphic_allocator<>(&arena).new_object<Elements>();
  n.scalar_.elements->reserve(room);
  return n;
}

Node Node::object(std::pmr::memory_resource& arena, std::size_t room) {
  Node n;
  n.kind_ = Kind::object;
  n.scalar_.members = std::pmr::polymorphic_allocator<>(&arena).new_object<Members>();
  n.scalar_.members->reserve(room);
  return n;
}

std::span<const Node> Node::elements() const {
  if (kind_ != Kind::array) return {};
  return {scalar_.elements->data(), scalar_.elements->size()};
}

std::span<const Node::Entry> Node::members() const {
  if (kind_ != Kind::object) return {};
  return {scalar_.members->data(), scalar_.members->size()};
}

std::size_t Node::size() const {
  if (kind_ == Kind::array) return scalar_.elements->size();
  if (kind_ == Kind::object) return scalar_.members->size();
  return 0;
}

const Node* Node::find(std::string_view key) const {
  if (kind_ != Kind::object) return nullptr;
  const Members& members = *scalar_.members;
  auto it = std::lower_bound(members.begin(), members.end(), key, keyBefore);
  return it != members.end() && it->key == key ? &it->value : nullptr;
}

std::pmr::memory_resource& Node::arena() const {
  return kind_ == Kind::array ? *scalar_.elements->get_allocator().resource()
                              : *scalar_.members->get_allocator().resource();
}

void Node::push(Node value) { scalar_.elements->push_back(value); }

Node& Node::setKey(std::string_view key, Node value) {
  Members& members = *scalar_.members;
  // Members are mostly set in ascending key order or close to it: look at the end first.
  auto it = members.end();
  if (!members.empty() && !before(members.back().key, key)) {
    it = std::lower_bound(members.begin(), members.end(), key, keyBefore);
  }
  if (it != members.end() && it->key == key) {
    it->value = value;
    return it->value;
  }
  return members.insert(it, Entry{key, value})->value;
}

Tree::Tree() : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>(kFirstBlock)) {}

Tree::~Tree() = default;

void to_json(nlohmann::json& out, const Node& node) {
  switch (node.kind()) {
    case Node::Kind::null: out = nullptr; break;
    case Node::Kind::boolean: out = node.asBoolean(); break;
    case Node::Kind::integer: out = node.asInteger(); break;
    case Node::Kind::unsignedInteger: out = node.asUnsignedInteger(); break;
    case Node::Kind::real: out = node.asReal(); break;
    case Node::Kind::text: out = std::string(node.asText()); break;
    case Node::Kind::array:
      out = nlohmann::json::array();
      for (const Node& element : node.elements()) out.push_back(element);
      break;
    case Node::Kind::object:
      out = nlohmann::json::object();
      for (const Node::Entry& member : node.members()) out[std::string(member.key)] = member.value;
      break;
  }
}

void to_json(nlohmann::json& out, const Tree& tree) { to_json(out, tree.root()); }

void write(json::Writer& writer, const Node& node) {
  switch (node.kind()) {
    case Node::Kind::null: writer.null(); break;
    case Node::Kind::boolean: writer.boolean(node.asBoolean()); break;
    case Node::Kind::integer: writer.integer(node.asInteger()); break;
    case Node::Kind::unsignedInteger: writer.unsignedInteger(node.asUnsignedInteger()); break;
    case Node::Kind::real: {
      // The writer's text of a whole value has neither a point nor an exponent.
      std::string text = json::numberText(node.asReal());
      if (text.find_first_of(".eE") == std::string::npos) text.append(".0");
      writer.raw(text);
      break;
    }
    case Node::Kind::text: writer.string(node.asText()); break;
    case Node::Kind::array:
      writer.beginArray();
      for (const Node& element : node.elements()) write(writer, element);
      writer.endArray();
      break;
    case Node::Kind::object:
      writer.beginObject();
      for (const Node::Entry& member : node.members()) {
        writer.key(member.key);
        write(writer, member.value);
      }
      writer.endObject();
      break;
  }
}

}  // namespace kova::Snapshot
