// Reading and writing JSON.
//
// Reading: `Document::parse` runs simdjson's DOM parser (strict UTF-8, a nesting limit of 1024:
// deeper input is a `DecodeError`, never a crash) and hands out `Value`, `Object` and `Array`
// views that live as long as the document. Kinds are strict: a boolean is never a number, a
// number with a fraction is never an integer, and only an integral number reads as an integer.
// `Object::get` requires a key, `getOptional` reads an absent key or null as none, and `getOr`
// (lenient reading) gives the fallback for an absent key or null. Every error names the path of
// keys and indexes that led to it ("sessions[2].exercises: expected an array").
//
// Typed reading goes through `Codec<T>`: built in for bool, the integer types, double, Date,
// std::string, std::vector, std::optional, std::set and std::map with text keys; a record type
// takes part by declaring `static T fromJSON(const json::Value&)` and
// `void writeJSON(json::Writer&) const`; an enum or a foreign type by specialising
// `kova::json::Codec<T>` with `static T read(const Value&)` and
// `static void write(Writer&, const T&)`.
//
// Writing: `Writer` streams compact JSON with keys in the order the caller writes them. A finite
// double with an integral value inside the int64 range is written as an integer (80, not 80.0;
// -0.0 as 0), any other finite double in the shortest form that reads back exactly (0.65, 1e-07;
// integral values beyond the int64 range always with an exponent, 1e+19, so that every JSON
// reader takes them as floating point); a NaN or an infinity throws `EncodeError` (never null).
// Texts are written as UTF-8 with only the escapes JSON requires (quote, backslash, control
// characters); a byte sequence that is not UTF-8 is written as U+FFFD, so the output always
// reads back. `writeTree` writes a nlohmann::json tree through the same number rules, optionally
// pretty (two-space indent, keys sorted), for outputs that are built as one tree first.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <concepts>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/base/date.h"
#include "core/base/errors.h"
#include "core/base/shared_list.h"

namespace kova::json {

class Value;
class Object;
class Array;
class Writer;

template <class T, class = void>
struct Codec;

// A DecodeError that knows where it happened: `path` is the chain of keys and indexes
// ("sessions[2].exercises"), `detail` what went wrong there ("expected an array"); the message
// is both joined by ": ".
class PathError : public DecodeError {
 public:
  PathError(std::string path, std::string detail);
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string path_;
  std::string detail_;
};

enum class Kind { null, boolean, number, string, array, object };

// An opaque reference to one element of a parsed document (the bytes of simdjson's element).
struct ElementRef {
  alignas(8) unsigned char bytes[16];
};

class Value {
 public:
  Kind kind() const;
  bool isNull() const { return kind() == Kind::null; }
  // Each accessor throws DecodeError when the value has another kind.
  bool boolean() const;
  double number() const;       // any number (integer or real)
  int64_t integer() const;     // an integral number within the int64 range
  uint64_t unsignedInteger() const;  // an integral number within [0, 2^64)
  std::string_view string() const;  // valid until the document goes
  Object object() const;
  Array array() const;
  // The value as a T through Codec<T>.
  template <class T>
  T as() const {
    return Codec<T>::read(*this);
  }
  // The whole value written back as compact JSON text.
  std::string toJSONText() const;

  explicit Value(ElementRef ref) : ref_(ref) {}
  const ElementRef& ref() const { return ref_; }

 private:
  ElementRef ref_;
};

class Object {
 public:
  // The value under the key, null included; none when the key is absent. With a key that
  // appears more than once, the first. An object remembers where its last found key stood and
  // tries the key after it first, so a record read in the order it was written costs one walk
  // over its fields; any other order still finds every key (by a search from the start). That
  // memory is the object's own: a copy has its own, and one object is read by one thread at a
  // time.
  std::optional<Value> find(std::string_view key) const { return find(key, keyBit(key)); }
  // True when the key is present with a value other than null.
  bool has(std::string_view key) const;
  // The value under a required key; DecodeError when absent.
  Value required(std::string_view key) const {
    auto v = find(key);
    if (!v) missing(key);
    return *v;
  }

  // Required: absent key or null is a DecodeError naming the key.
  template <class T>
  T get(std::string_view key) const {
    Value v = required(key);
    try {
      return v.as<T>();
    } catch (const DecodeError& e) {
      throw prefixed(key, e);
    }
  }
  // Optional: absent key or null gives none.
  template <class T>
  std::optional<T> getOptional(std::string_view key) const {
    auto v = find(key);
    if (!v || v->isNull()) return std::nullopt;
    try {
      return v->as<T>();
    } catch (const DecodeError& e) {
      throw prefixed(key, e);
    }
  }
  // Lenient: absent key or null gives the fallback.
  template <class T>
  T getOr(std::string_view key, T fallback) const {
    auto v = getOptional<T>(key);
    return v ? std::move(*v) : std::move(fallback);
  }

  std::size_t size() const;

  class iterator {
   public:
    std::pair<std::string_view, Value> operator*() const;
    iterator& operator++();
    bool operator!=(const iterator& other) const;
    bool operator==(const iterator& other) const { return !(*this != other); }
    ElementRef ref_;
  };
  iterator begin() const;
  iterator end() const;

  explicit Object(ElementRef ref);
  // A DecodeError whose message is the key followed by the inner message: the key joins the
  // inner path ("pomodoro" + "work: expected a number" → "pomodoro.work: expected a number").
  static PathError prefixed(std::string_view key, const DecodeError& inner);

 private:
  // A key's bit in an object's mask of keys: from its length and four of its bytes (both ends,
  // the middle and the second), which tell the keys of one record apart. Two keys that share a
  // bit only cost a search. Inline, so that for a key written in the code it is worked out as
  // the code is compiled.
  static uint64_t keyBit(std::string_view key) {
    const std::size_t n = key.size();
    uint64_t h = n;
    if (n > 0) {
      auto at = [&](std::size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(key[i])); };
      h |= at(0) << 8 | at(n - 1) << 16 | at(n / 2) << 24 | at(n > 1 ? 1 : 0) << 32;
    }
    return uint64_t{1} << ((h * 0x9E3779B97F4A7C15u) >> 58);
  }
  std::optional<Value> find(std::string_view key, uint64_t bit) const;
  [[noreturn]] static void missing(std::string_view key);

  ElementRef ref_;
  ElementRef end_;  // the iterator past the last field
  // Where the next key is expected (an iterator at the field after the last one found), and a
  // mask over the keys before it (a bit per key, see keyBit; it may hold more): a key whose bit
  // is clear is not among them, so its first place, if any, lies from `next_` on.
  mutable ElementRef next_;
  mutable uint64_t passed_ = 0;
  // The bits of all its keys, made at the first search that needs them (0 until then).
  mutable uint64_t all_ = 0;
};

class Array {
 public:
  std::size_t size() const;
  class iterator {
   public:
    Value operator*() const;
    iterator& operator++();
    bool operator!=(const iterator& other) const;
    bool operator==(const iterator& other) const { return !(*this != other); }
    ElementRef ref_;
  };
  iterator begin() const;
  iterator end() const;

  // Every element as a T, in order; errors name the index ("[3]: expected a string").
  template <class T>
  std::vector<T> as() const {
    std::vector<T> out;
    out.reserve(size());
    std::size_t i = 0;
    for (Value v : *this) {
      try {
        out.push_back(v.as<T>());
      } catch (const DecodeError& e) {
        throw indexed(i, e);
      }
      ++i;
    }
    return out;
  }

  explicit Array(ElementRef ref) : ref_(ref) {}
  // As `Object::prefixed`, with "[index]" as the step ("[3].name: expected a string").
  static PathError indexed(std::size_t index, const DecodeError& inner);

 private:
  ElementRef ref_;
};

// A parsed JSON text. Values handed out refer into it and must not outlive it.
class Document {
 public:
  // Parses the text; DecodeError when it is not one well-formed JSON value in strict UTF-8, or
  // nests deeper than 1024 levels (1024 still reads). Any value may stand at the top ("1" reads).
  // A number too large for a double, or an integer literal beyond the 64-bit range written
  // without fraction or exponent, does not read. Threads may parse at the same time.
  static Document parse(std::string_view text);
  // The same; a string with room for simdjson's padding past its end (its capacity) is read in
  // place rather than copied first.
  static Document parse(const std::string& text);
  static Document parse(const char* text) { return parse(std::string_view(text)); }
  Value root() const;

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

 private:
  Document();
  // `padded`: the text may be read up to simdjson's padding past its end.
  static Document parseText(std::string_view text, bool padded);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Parses the text and reads its root value as a T.
template <class T>
T decode(std::string_view text) {
  Document doc = Document::parse(text);
  return doc.root().as<T>();
}
// The same, reading a string in place where its capacity allows (see Document::parse).
template <class T>
T decode(const std::string& text) {
  Document doc = Document::parse(text);
  return doc.root().as<T>();
}
template <class T>
T decode(const char* text) {
  return decode<T>(std::string_view(text));
}

namespace detail {
// Whether the text needs no escape and no repair: printable ASCII other than the quote and the
// backslash, tested eight bytes at a time (most texts written are such names and identifiers).
inline bool isPlain(std::string_view s) {
  constexpr uint64_t ones = 0x0101010101010101u;
  constexpr uint64_t highs = 0x8080808080808080u;
  // A byte below n (n at most 0x80) in the word: the high bit of (byte - n) without that of byte.
  auto below = [](uint64_t w, uint64_t n) { return (w - ones * n) & ~w & highs; };
  auto plainWord = [&](uint64_t w) {
    return ((w & highs) | below(w, 0x20) | below(w ^ (ones * '"'), 1) | below(w ^ (ones * '\\'), 1)) == 0;
  };
  const char* p = s.data();
  const std::size_t n = s.size();
  if (n < 8) {
    // The bytes gathered into one word, the missing ones as spaces (which are plain).
    uint64_t w = ones * ' ';
    if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      w = uint64_t{a} | uint64_t{b} << 32;
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        w = (w & ~(uint64_t{0xFF} << (8 * i))) | uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
      }
    }
    return plainWord(w);
  }
  const char* last = p + n - 8;  // the last word, which may overlap the one before it
  uint64_t w;
  for (; p < last; p += 8) {
    std::memcpy(&w, p, sizeof w);
    if (!plainWord(w)) return false;
  }
  std::memcpy(&w, last, sizeof w);
  return plainWord(w);
}

// Texts up to this size are moved into the output in moves of fixed size.
constexpr std::size_t kShortText = 64;

// Copies n bytes, at most kShortText, in moves of eight (the last overlapping the one before),
// four or one byte, which the compiler writes out without a call.
inline void copyShort(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, from + i, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
}  // namespace detail

class Writer {
 public:
  Writer();
  // Pretty: two-space indent, one member or element per line, "key": value; an empty object or
  // array stays "{}" / "[]". Compact when false.
  explicit Writer(bool pretty);
  // Structure. Inside an object each value must follow a key().
  void beginObject() {
    beforeValue();
    put('{');
    first_.push_back(true);
    open_.push_back('{');
  }
  void endObject();
  void beginArray();
  void endArray();
  void key(std::string_view k) {
    assert(!open_.empty() && open_.back() == '{' && !afterKey_);
    const bool comma = !first_.back();
    first_.back() = false;
    afterKey_ = true;
    const std::size_t n = k.size();
    if (!pretty_ && n <= detail::kShortText && detail::isPlain(k)) {
      // The common case, a short plain key, written with its separators in one piece.
      char* p = room(n + 4);
      *p = ',';
      p += comma;
      *p++ = '"';
      detail::copyShort(p, k.data(), n);
      p += n;
      p[0] = '"';
      p[1] = ':';
      pos_ = static_cast<std::size_t>(p + 2 - out_.data());
      return;
    }
    keyWithSeparators(k, comma);
  }

  // Scalars.
  void null();
  void boolean(bool b);
  void number(double d);  // EncodeError when not finite
  void integer(int64_t i);
  void unsignedInteger(uint64_t i);
  void string(std::string_view s) {
    if (afterKey_) {
      afterKey_ = false;
    } else {
      beforeValue();
    }
    const std::size_t n = s.size();
    if (n <= detail::kShortText && detail::isPlain(s)) {
      char* p = room(n + 2);
      *p++ = '"';
      detail::copyShort(p, s.data(), n);
      p[n] = '"';
      pos_ += n + 2;
      return;
    }
    quotedText(s);
  }
  // An array of texts; the same as writing each with string(), in fewer steps.
  void strings(const std::vector<std::string>& list);
  // A JSON text written as it stands (the caller vouches for it).
  void raw(std::string_view jsonText);

  // A value through Codec<T>.
  template <class T>
  void value(const T& v) {
    Codec<T>::write(*this, v);
  }
  void value(const char* s) { string(s); }
  // key + value.
  template <class T>
  void field(std::string_view k, const T& v) {
    key(k);
    value(v);
  }
  void field(std::string_view k, const char* s) {
    key(k);
    string(s);
  }
  // key + value when present; nothing when absent.
  template <class T>
  void optionalField(std::string_view k, const std::optional<T>& v) {
    if (v) field(k, *v);
  }

  // Room for `bytes` of text, so that a large text grows no more than once.
  void reserve(std::size_t bytes) {
    if (out_.size() < bytes) out_.resize(bytes);
  }

  // From here on, a list that shares its elements with one written before (`SharedList`) is
  // written as a copy of that one's text; compact writers only. The writer holds on to the
  // lists it has written until it goes, so none of them can be taken for another.
  void copyRepeatedLists() { repeats_.emplace(); }
  // `write` writes one value; when `id` names a list written before (see copyRepeatedLists),
  // its text is copied instead.
  template <class F>
  void repeatable(const std::shared_ptr<const void>& id, F&& write) {
    if (!repeats_ || pretty_ || !id) {
      write();
      return;
    }
    beforeValue();
    if (auto it = repeats_->find(id); it != repeats_->end()) {
      const auto [begin, size] = it->second;
      char* to = room(size);  // before the source is taken: the room may move the text
      std::memcpy(to, out_.data() + begin, size);
      pos_ += size;
      return;
    }
    afterKey_ = true;  // the value starts here: its own opening adds no comma
    const std::size_t begin = pos_;
    write();
    repeats_->emplace(id, std::pair<std::size_t, std::size_t>(begin, pos_ - begin));
  }
  // The text written so far.
  const std::string& text() const {
    out_.resize(pos_);
    return out_;
  }
  std::string take() {
    if (repeats_) repeats_->clear();  // their places were in the text taken
    out_.resize(pos_);
    pos_ = 0;
    return std::move(out_);
  }

 private:
  void beforeValue();
  void newline();
  // Room for n more bytes past the text written so far, and where they go. The string is kept
  // longer than the text (its size grows geometrically and is cut to the text at the end), so
  // that a piece is written without the string's own bookkeeping and zero-filling per append.
  char* room(std::size_t n) {
    if (out_.size() - pos_ < n) grow(n);
    return out_.data() + pos_;
  }
  void grow(std::size_t n);
  void put(char c) {
    *room(1) = c;
    ++pos_;
  }
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    pos_ += s.size();
  }
  void keyWithSeparators(std::string_view k, bool comma);
  void quotedText(std::string_view s);
  // The text is [0, pos_) of out_; the rest is room.
  mutable std::string out_;
  std::size_t pos_ = 0;
  std::vector<char> first_;  // per open container: no element written yet
  std::string open_;         // per open container: '{' or '['
  // The lists written so far and where their text stands; none unless copyRepeatedLists().
  std::optional<std::map<std::shared_ptr<const void>, std::pair<std::size_t, std::size_t>>> repeats_;
  bool afterKey_ = false;
  bool pretty_ = false;
};

// The value's JSON text through Codec<T>.
template <class T>
std::string encode(const T& v) {
  Writer w;
  w.value(v);
  return w.take();
}

// The text of a number as the writer writes it (80, 0.65); EncodeError when not finite.
std::string numberText(double d);
// A string literal with quotes and the escapes JSON requires. Call it as `json::quoted`: for a
// std::string argument, unqualified lookup also finds std::quoted.
std::string quoted(std::string_view s);

// How `writeTree` writes a real of the tree (a floating-point node) whose value is whole.
enum class WholeReals {
  asIntegers,    // 80, by the writer's number rules
  withFraction,  // 80.0, so that a reader tells it from the integer 80 and reads back a real
};

// A nlohmann tree written with the writer's number rules. Pretty: two-space indent, one member
// per line, keys sorted (nlohmann objects keep keys sorted). EncodeError on a non-finite number.
// Integer nodes are always written as integers; `wholeReals` decides only for real nodes.
std::string writeTree(const nlohmann::json& tree, bool pretty = false,
                      WholeReals wholeReals = WholeReals::asIntegers);

// ---- Codec specialisations ----

template <class T>
concept RecordCodec = requires(const Value& v, const T& t, Writer& w) {
  { T::fromJSON(v) } -> std::same_as<T>;
  t.writeJSON(w);
};

template <RecordCodec T>
struct Codec<T> {
  static T read(const Value& v) { return T::fromJSON(v); }
  static void write(Writer& w, const T& t) { t.writeJSON(w); }
};

// The document's own views, for reading a part of it as it stands (written back as its text).
template <>
struct Codec<Value> {
  static Value read(const Value& v) { return v; }
  static void write(Writer& w, const Value& v);
};
template <>
struct Codec<Object> {
  static Object read(const Value& v) { return v.object(); }
};
template <>
struct Codec<Array> {
  static Array read(const Value& v) { return v.array(); }
};

template <>
struct Codec<bool> {
  static bool read(const Value& v) { return v.boolean(); }
  static void write(Writer& w, bool b) { w.boolean(b); }
};

template <>
struct Codec<double> {
  static double read(const Value& v) { return v.number(); }
  static void write(Writer& w, double d) { w.number(d); }
};

// Integers narrower than int64 are range-checked on reading.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T read(const Value& v) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(uint64_t)) {
      return static_cast<T>(v.unsignedInteger());
    } else {
      int64_t i = v.integer();
      if constexpr (!std::is_same_v<T, int64_t>) {
        if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (i > 0 &&
             static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
          throw DecodeError("integer out of range");
        }
      }
      return static_cast<T>(i);
    }
  }
  static void write(Writer& w, T i) {
    if constexpr (std::is_unsigned_v<T>) {
      w.unsignedInteger(static_cast<uint64_t>(i));
    } else {
      w.integer(static_cast<int64_t>(i));
    }
  }
};

template <>
struct Codec<std::string> {
  static std::string read(const Value& v) { return std::string(v.string()); }
  static void write(Writer& w, const std::string& s) { w.string(s); }
};

// A view into the document (reading) or a text to write.
template <>
struct Codec<std::string_view> {
  static std::string_view read(const Value& v) { return v.string(); }
  static void write(Writer& w, std::string_view s) { w.string(s); }
};

template <>
struct Codec<Date> {
  static Date read(const Value& v) { return Date(v.number()); }
  static void write(Writer& w, Date d) { w.number(d.sinceReference); }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::vector<T> read(const Value& v) { return v.array().as<T>(); }
  static void write(Writer& w, const std::vector<T>& list) {
    if constexpr (std::is_same_v<T, std::string>) {
      w.strings(list);
    } else {
      w.beginArray();
      for (const auto& e : list) w.value(e);
      w.endArray();
    }
  }
};

template <class T>
struct Codec<SharedList<T>> {
  static SharedList<T> read(const Value& v) { return SharedList<T>(v.array().as<T>()); }
  static void write(Writer& w, const SharedList<T>& list) {
    w.repeatable(list.identity(), [&] { Codec<std::vector<T>>::write(w, list.items()); });
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static std::optional<T> read(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.as<T>();
  }
  static void write(Writer& w, const std::optional<T>& o) {
    if (o) w.value(*o); else w.null();
  }
};

template <class T>
struct Codec<std::set<T>> {
  static std::set<T> read(const Value& v) {
    auto list = v.array().as<T>();
    return std::set<T>(list.begin(), list.end());
  }
  static void write(Writer& w, const std::set<T>& s) {
    w.beginArray();
    for (const auto& e : s) w.value(e);
    w.endArray();
  }
};

// Maps with text keys are JSON objects, written in key order.
template <class T>
struct Codec<std::map<std::string, T>> {
  static std::map<std::string, T> read(const Value& v) {
    std::map<std::string, T> out;
    for (auto [k, e] : v.object()) {
      try {
        out.insert_or_assign(std::string(k), e.template as<T>());
      } catch (const DecodeError& err) {
        throw Object::prefixed(k, err);
      }
    }
    return out;
  }
  static void write(Writer& w, const std::map<std::string, T>& m) {
    w.beginObject();
    for (const auto& [k, e] : m) w.field(k, e);
    w.endObject();
  }
};

}  // namespace kova::json
