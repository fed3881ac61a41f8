#include "core/base/json.h"

#include <simdjson.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "core/base/numbers.h"

namespace kova::json {

namespace dom = simdjson::dom;

namespace {

// The views keep simdjson's own handles in their opaque bytes: an element, an object, an array
// or an iterator is a reference into the document's tape (a pointer and an index).
template <class T>
ElementRef refOf(const T& handle) {
  static_assert(sizeof(T) <= sizeof(ElementRef::bytes), "the handle must fit an ElementRef");
  static_assert(alignof(T) <= alignof(ElementRef), "the handle must align in an ElementRef");
  static_assert(std::is_trivially_copyable_v<T>, "the handle must be copyable as bytes");
  ElementRef ref{};
  std::memcpy(ref.bytes, &handle, sizeof(T));
  return ref;
}

template <class T>
T handleOf(const ElementRef& ref) {
  static_assert(sizeof(T) <= sizeof(ElementRef::bytes), "the handle must fit an ElementRef");
  static_assert(std::is_trivially_copyable_v<T>, "the handle must be copyable as bytes");
  T handle;
  std::memcpy(static_cast<void*>(&handle), ref.bytes, sizeof(T));
  return handle;
}

static_assert(sizeof(dom::element) <= sizeof(ElementRef::bytes));
static_assert(std::is_trivially_copyable_v<dom::element>);

constexpr double kTwo63 = 9223372036854775808.0;
constexpr std::size_t kMaxDepth = 1024;
// Parsing a text of a few megabytes spends as much time faulting in fresh pages as parsing, so
// the buffers are kept: each thread keeps its parser (the index buffers) and finished documents
// hand their tapes back to a small pool. Buffers for texts above this size are let go, so one
// huge text does not pin its memory.
constexpr std::size_t kKeptCapacity = std::size_t{16} << 20;
constexpr std::size_t kPooledDocuments = 4;

dom::parser& threadParser() {
  thread_local dom::parser parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
  return parser;
}

struct DocumentPool {
  std::mutex mutex;
  std::vector<dom::document> free;
};

DocumentPool& documentPool() {
  // Never destroyed: documents that outlive static destruction still hand their tapes back.
  static auto* pool = new DocumentPool;
  return *pool;
}

// A document with room for a text of `size` bytes when the pool has one, else the largest
// pooled one (or a fresh one), which the parser enlarges.
dom::document takeDocument(std::size_t size) {
  DocumentPool& pool = documentPool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.free.empty()) return dom::document();
  std::size_t pick = 0;
  for (std::size_t i = 0; i < pool.free.size(); ++i) {
    std::size_t c = pool.free[i].capacity(), best = pool.free[pick].capacity();
    bool fits = c >= size, bestFits = best >= size;
    if ((fits && (!bestFits || c < best)) || (!fits && !bestFits && c > best)) pick = i;
  }
  dom::document doc = std::move(pool.free[pick]);
  pool.free.erase(pool.free.begin() + static_cast<std::ptrdiff_t>(pick));
  return doc;
}

void giveBack(dom::document&& doc) {
  if (doc.capacity() == 0 || doc.capacity() > kKeptCapacity) return;
  DocumentPool& pool = documentPool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.free.size() < kPooledDocuments) pool.free.push_back(std::move(doc));
}

// ---- Writing texts ----

constexpr char kHex[] = "0123456789abcdef";

void appendEscaped(std::string& out, std::string_view s) {
  out.push_back('"');
  const char* run = s.data();
  const char* end = s.data() + s.size();
  for (const char* p = run; p != end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(run, p);
    run = p + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\t': out.append("\\t"); break;
      case '\r': out.append("\\r"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default: {
        char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(u, sizeof u);
      }
    }
  }
  out.append(run, end);
  out.push_back('"');
}

// The length of the well-formed UTF-8 sequence at p (1 to 4), or 0 when the bytes there do not
// start one; `prefix` receives how many bytes belong to the longest valid start (at least 1),
// which is the part that one replacement character stands for.
std::size_t utf8Sequence(const unsigned char* p, const unsigned char* end, std::size_t& prefix) {
  unsigned char c = p[0];
  prefix = 1;
  if (c < 0x80) return 1;
  std::size_t length;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (p + i == end) return 0;
    unsigned char b = p[i];
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
    prefix = i + 1;
  }
  return length;
}

// The text with each ill-formed part replaced by U+FFFD (one per maximal invalid subpart).
std::string repairedUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  auto p = reinterpret_cast<const unsigned char*>(s.data());
  auto end = p + s.size();
  while (p != end) {
    std::size_t prefix = 1;
    std::size_t n = utf8Sequence(p, end, prefix);
    if (n == 0) {
      out.append("\xEF\xBF\xBD");
      p += prefix;
    } else {
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
    }
  }
  return out;
}

bool isASCII(std::string_view s) {
  const char* p = s.data();
  const char* end = p + s.size();
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word & 0x8080808080808080u) return false;
  }
  for (; p != end; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

using detail::isPlain;

// Appends `before`, the text quoted, and `after` (each up to one byte, '\0' for none), when the
// text is plain; false (and nothing appended) when it is not.
bool appendPlain(std::string& out, std::string_view s, char before, char after) {
  if (!isPlain(s)) return false;
  const std::size_t n = s.size();
  if (n <= detail::kShortText) {
    // The room made at once and the pieces moved in with moves of fixed size: most of a large
    // text is such short strings, and a call per piece would cost more than their bytes.
    const std::size_t at = out.size();
    out.resize(at + n + 2 + (before ? 1 : 0) + (after ? 1 : 0));
    char* p = out.data() + at;
    if (before) *p++ = before;
    *p++ = '"';
    detail::copyShort(p, s.data(), n);
    p += n;
    *p++ = '"';
    if (after) *p = after;
    return true;
  }
  out.reserve(out.size() + n + 4);
  if (before) out.push_back(before);
  out.push_back('"');
  out.append(s);
  out.push_back('"');
  if (after) out.push_back(after);
  return true;
}

void appendQuoted(std::string& out, std::string_view s) {
  if (appendPlain(out, s, '\0', '\0')) return;
  if (isASCII(s) || simdjson::validate_utf8(s.data(), s.size())) {
    appendEscaped(out, s);
  } else {
    appendEscaped(out, repairedUTF8(s));
  }
}

// ---- Writing numbers ----

constexpr std::size_t kNumberBuffer = 40;

[[noreturn]] void notFinite(double d) {
  const char* name = std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf");
  throw EncodeError(std::string("a number that is not finite (") + name +
                    ") cannot be written as JSON");
}

// A number of at least 1 in size with a few decimals (a time with its microseconds, a weight of
// 72.5), written as to_chars writes it without its general search for the shortest digits:
// the fewest decimals k (up to 6) whose m = d·10^k rounded reads back as d (m / 10^k, both
// exact, divides to the double nearest the decimal). At such a size to_chars writes the fixed
// form (shorter than the exponent form), and while d·10^k stays below a third of 2^52 at most
// one m lies within d's rounding interval and the rounded product finds it. 0 (nothing
// written) for any other number.
std::size_t fewDecimals(double d, char* buf) {
  static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  constexpr double kLimit = 1.4e15;  // below 2^52 / 3
  const double a = std::fabs(d);
  if (!(a >= 1)) return 0;
  for (std::size_t k = 1; k < std::size(kPowers); ++k) {
    const double scaled = a * kPowers[k];
    if (scaled >= kLimit) return 0;
    const double m = std::nearbyint(scaled);
    if (m / kPowers[k] != a) continue;
    char digits[24];
    const auto length = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(m)).ptr - digits);
    const std::size_t whole = length - k;  // at least one digit, as a is at least 1
    char* p = buf;
    if (d < 0) *p++ = '-';
    std::memcpy(p, digits, whole);
    p += whole;
    *p++ = '.';
    std::memcpy(p, digits + whole, k);
    return static_cast<std::size_t>(p + k - buf);
  }
  return 0;
}

std::size_t formatNumber(double d, char* buf) {
  if (!std::isfinite(d)) notFinite(d);
  char* end = buf + kNumberBuffer;
  std::to_chars_result r;
  // Integral inside the int64 range (exactInt64, without a call on the way of every number):
  // the conversion truncates, and gives the same value back only for an integral one.
  if (d >= -kTwo63 && d < kTwo63 && static_cast<double>(static_cast<int64_t>(d)) == d) {
    r = std::to_chars(buf, end, static_cast<int64_t>(d));  // -0.0 is integral and reads back as 0
  } else if (d == std::trunc(d)) {
    // Beyond the int64 range: always with an exponent, so no reader takes it for an integer
    // that it might not hold.
    r = std::to_chars(buf, end, d, std::chars_format::scientific);
  } else if (std::size_t n = fewDecimals(d, buf)) {
    return n;
  } else {
    r = std::to_chars(buf, end, d);
  }
  return static_cast<std::size_t>(r.ptr - buf);
}

// ---- Reading ----

[[noreturn]] void kindError(const char* expected) { throw DecodeError(std::string("expected ") + expected); }

dom::element elementOf(const ElementRef& ref) { return handleOf<dom::element>(ref); }

void writeElement(Writer& w, dom::element e) {
  switch (e.type()) {
    case dom::element_type::ARRAY: {
      dom::array array = e.get_array().value_unsafe();
      w.beginArray();
      for (dom::element child : array) writeElement(w, child);
      w.endArray();
      break;
    }
    case dom::element_type::OBJECT: {
      dom::object object = e.get_object().value_unsafe();
      w.beginObject();
      for (dom::key_value_pair field : object) {
        w.key(field.key);
        writeElement(w, field.value);
      }
      w.endObject();
      break;
    }
    case dom::element_type::INT64: w.integer(e.get_int64().value_unsafe()); break;
    case dom::element_type::UINT64: w.unsignedInteger(e.get_uint64().value_unsafe()); break;
    case dom::element_type::DOUBLE: w.number(e.get_double().value_unsafe()); break;
    case dom::element_type::STRING: w.string(e.get_string().value_unsafe()); break;
    case dom::element_type::BOOL: w.boolean(e.get_bool().value_unsafe()); break;
    case dom::element_type::NULL_VALUE: w.null(); break;
  }
}

void writeNode(Writer& w, const nlohmann::json& node, WholeReals wholeReals) {
  using T = nlohmann::json::value_t;
  switch (node.type()) {
    case T::null: w.null(); break;
    case T::object:
      w.beginObject();
      for (auto it = node.begin(); it != node.end(); ++it) {
        w.key(it.key());
        writeNode(w, it.value(), wholeReals);
      }
      w.endObject();
      break;
    case T::array:
      w.beginArray();
      for (const auto& child : node) writeNode(w, child, wholeReals);
      w.endArray();
      break;
    case T::string: w.string(node.get_ref<const std::string&>()); break;
    case T::boolean: w.boolean(node.get<bool>()); break;
    case T::number_integer: w.integer(node.get<int64_t>()); break;
    case T::number_unsigned: w.unsignedInteger(node.get<uint64_t>()); break;
    case T::number_float:
      if (wholeReals == WholeReals::withFraction) {
        // The writer's text of a whole value has neither a point nor an exponent.
        std::string text = numberText(node.get<double>());
        if (text.find_first_of(".eE") == std::string::npos) text.append(".0");
        w.raw(text);
      } else {
        w.number(node.get<double>());
      }
      break;
    case T::binary: throw EncodeError("binary data cannot be written as JSON");
    case T::discarded: throw EncodeError("a discarded value cannot be written as JSON");
  }
}

std::size_t countedSize(std::size_t saturated, auto begin, auto end) {
  // simdjson keeps counts up to 0xFFFFFF on the tape; larger containers are counted.
  if (saturated < 0xFFFFFF) return saturated;
  std::size_t n = 0;
  for (auto it = begin; it != end; ++it) ++n;
  return n;
}

}  // namespace

// ---- PathError ----

PathError::PathError(std::string path, std::string detail)
    : DecodeError(path.empty() ? detail : path + ": " + detail),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

namespace {
PathError joined(std::string step, const DecodeError& inner) {
  if (auto p = dynamic_cast<const PathError*>(&inner)) {
    if (!p->path().empty() && p->path().front() != '[') step.push_back('.');
    step += p->path();
    return PathError(std::move(step), p->detail());
  }
  return PathError(std::move(step), inner.what());
}
}  // namespace

PathError Object::prefixed(std::string_view key, const DecodeError& inner) {
  return joined(std::string(key), inner);
}

PathError Array::indexed(std::size_t index, const DecodeError& inner) {
  // Built with += : g++ 12 at -O3 warns falsely (-Wrestrict) about "[" + std::string.
  std::string step = "[";
  step += std::to_string(index);
  step += ']';
  return joined(step, inner);
}

// ---- Value ----

Kind Value::kind() const {
  switch (elementOf(ref_).type()) {
    case dom::element_type::ARRAY: return Kind::array;
    case dom::element_type::OBJECT: return Kind::object;
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE: return Kind::number;
    case dom::element_type::STRING: return Kind::string;
    case dom::element_type::BOOL: return Kind::boolean;
    case dom::element_type::NULL_VALUE: return Kind::null;
  }
  return Kind::null;
}

bool Value::boolean() const {
  dom::element e = elementOf(ref_);
  if (e.type() != dom::element_type::BOOL) kindError("a boolean");
  return e.get_bool().value_unsafe();
}

double Value::number() const {
  dom::element e = elementOf(ref_);
  switch (e.type()) {
    case dom::element_type::INT64: return static_cast<double>(e.get_int64().value_unsafe());
    case dom::element_type::UINT64: return static_cast<double>(e.get_uint64().value_unsafe());
    case dom::element_type::DOUBLE: return e.get_double().value_unsafe();
    default: kindError("a number");
  }
}

int64_t Value::integer() const {
  dom::element e = elementOf(ref_);
  switch (e.type()) {
    case dom::element_type::INT64: return e.get_int64().value_unsafe();
    case dom::element_type::UINT64: {
      uint64_t u = e.get_uint64().value_unsafe();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        throw DecodeError("integer out of range");
      }
      return static_cast<int64_t>(u);
    }
    case dom::element_type::DOUBLE: {
      double d = e.get_double().value_unsafe();
      if (d != std::trunc(d)) kindError("an integer");
      if (auto i = exactInt64(d)) return *i;
      throw DecodeError("integer out of range");
    }
    default: kindError("an integer");
  }
}

uint64_t Value::unsignedInteger() const {
  dom::element e = elementOf(ref_);
  switch (e.type()) {
    case dom::element_type::INT64: {
      int64_t i = e.get_int64().value_unsafe();
      if (i < 0) throw DecodeError("integer out of range");
      return static_cast<uint64_t>(i);
    }
    case dom::element_type::UINT64: return e.get_uint64().value_unsafe();
    case dom::element_type::DOUBLE: {
      double d = e.get_double().value_unsafe();
      if (d != std::trunc(d)) kindError("an integer");
      if (d < 0 || d >= 2 * kTwo63) throw DecodeError("integer out of range");
      return static_cast<uint64_t>(d);
    }
    default: kindError("an integer");
  }
}

std::string_view Value::string() const {
  dom::element e = elementOf(ref_);
  if (e.type() != dom::element_type::STRING) kindError("a string");
  return e.get_string().value_unsafe();
}

Object Value::object() const {
  dom::element e = elementOf(ref_);
  if (e.type() != dom::element_type::OBJECT) kindError("an object");
  return Object(refOf(e.get_object().value_unsafe()));
}

Array Value::array() const {
  dom::element e = elementOf(ref_);
  if (e.type() != dom::element_type::ARRAY) kindError("an array");
  return Array(refOf(e.get_array().value_unsafe()));
}

std::string Value::toJSONText() const {
  Writer w;
  writeElement(w, elementOf(ref_));
  return w.take();
}

void Codec<Value>::write(Writer& w, const Value& v) { w.raw(v.toJSONText()); }

// ---- Object ----

namespace {
// Whether the n bytes (at least the word's size, at most twice it) at a and b are the same, in
// one load of a word at each end (overlapping where n is less than twice the word).
template <class Word>
bool sameEnds(const char* a, const char* b, std::size_t n) {
  Word a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof(Word));
  std::memcpy(&b0, b, sizeof(Word));
  std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
  std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether the key of a field is the text: the sizes first (kept beside the key), then a short
// key's bytes in at most two loads a side; a longer one by memcmp.
inline bool sameKey(std::string_view field, std::string_view key) {
  const std::size_t n = key.size();
  if (field.size() != n) return false;
  const char* a = field.data();
  const char* b = key.data();
  if (n > 16) return std::memcmp(a, b, n) == 0;
  if (n >= 8) return sameEnds<uint64_t>(a, b, n);
  if (n >= 4) return sameEnds<uint32_t>(a, b, n);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
}  // namespace

Object::Object(ElementRef ref)
    : ref_(ref),
      end_(refOf(handleOf<dom::object>(ref).end())),
      next_(refOf(handleOf<dom::object>(ref).begin())) {}

std::optional<Value> Object::find(std::string_view key, uint64_t bit) const {
  using Field = dom::object::iterator;
  const Field end = handleOf<Field>(end_);
  const Field next = handleOf<Field>(next_);
  if (next != end && sameKey(next.key(), key) && (passed_ & bit) == 0) {
    passed_ |= bit;
    Field after = next;
    next_ = refOf(++after);
    return Value(refOf(next.value()));
  }
  // Not the expected key: perhaps one that is absent, which the mask of all keys mostly tells
  // without a search (a record leaves out its absent optional keys).
  // With `next` at the end, the mask holds the keys of every field: a key not in it is absent.
  const auto object = handleOf<dom::object>(ref_);
  if (next == end && (passed_ & bit) == 0) return std::nullopt;
  if (all_ == 0) {
    all_ = 1;  // never 0 once made, so that it is made once
    for (Field field = object.begin(); field != end; ++field) all_ |= keyBit(field.key());
  }
  if ((all_ & bit) == 0) return std::nullopt;
  if ((passed_ & bit) == 0) {
    // Not among the keys before `next`: its first place, if any, is the first from there on.
    uint64_t passed = passed_;
    for (Field field = next; field != end; ++field) {
      passed |= keyBit(field.key());
      if (field.key_equals(key)) {
        passed_ = passed;
        Field after = field;
        next_ = refOf(++after);
        return Value(refOf(field.value()));
      }
    }
    return std::nullopt;
  }
  for (Field field = object.begin(); field != end; ++field) {
    if (field.key_equals(key)) {
      // The keys up to this one join the mask where they lie past `next`.
      Field after = field;
      ++after;
      if (next < after) {
        for (Field f = next; f != after; ++f) passed_ |= keyBit(f.key());
      }
      next_ = refOf(after);
      return Value(refOf(field.value()));
    }
  }
  return std::nullopt;
}

bool Object::has(std::string_view key) const {
  auto v = find(key);
  return v && !v->isNull();
}

void Object::missing(std::string_view key) { throw PathError(std::string(key), "required key is missing"); }

std::size_t Object::size() const {
  auto o = handleOf<dom::object>(ref_);
  return countedSize(o.size(), o.begin(), o.end());
}

Object::iterator Object::begin() const { return iterator{refOf(handleOf<dom::object>(ref_).begin())}; }
Object::iterator Object::end() const { return iterator{refOf(handleOf<dom::object>(ref_).end())}; }

std::pair<std::string_view, Value> Object::iterator::operator*() const {
  auto it = handleOf<dom::object::iterator>(ref_);
  return {it.key(), Value(refOf(it.value()))};
}

Object::iterator& Object::iterator::operator++() {
  auto it = handleOf<dom::object::iterator>(ref_);
  ++it;
  ref_ = refOf(it);
  return *this;
}

bool Object::iterator::operator!=(const iterator& other) const {
  return handleOf<dom::object::iterator>(ref_) != handleOf<dom::object::iterator>(other.ref_);
}

// ---- Array ----

std::size_t Array::size() const {
  auto a = handleOf<dom::array>(ref_);
  return countedSize(a.size(), a.begin(), a.end());
}

Array::iterator Array::begin() const { return iterator{refOf(handleOf<dom::array>(ref_).begin())}; }
Array::iterator Array::end() const { return iterator{refOf(handleOf<dom::array>(ref_).end())}; }

Value Array::iterator::operator*() const {
  return Value(refOf(*handleOf<dom::array::iterator>(ref_)));
}

Array::iterator& Array::iterator::operator++() {
  auto it = handleOf<dom::array::iterator>(ref_);
  ++it;
  ref_ = refOf(it);
  return *this;
}

bool Array::iterator::operator!=(const iterator& other) const {
  return handleOf<dom::array::iterator>(ref_) != handleOf<dom::array::iterator>(other.ref_);
}

// ---- Document ----

struct Document::Impl {
  explicit Impl(std::size_t size) : doc(takeDocument(size)) {}
  ~Impl() { giveBack(std::move(doc)); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  dom::document doc;
  dom::element root;
};

Document::Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::parse(std::string_view text) { return parseText(text, false); }

Document Document::parse(const std::string& text) {
  return parseText(text, text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING);
}

Document Document::parseText(std::string_view text, bool padded) {
  if (text.empty()) throw DecodeError("not valid JSON: the text is empty");
  Document d;
  d.impl_ = std::make_unique<Impl>(text.size());
  dom::parser& parser = threadParser();
  auto result = parser.parse_into_document(d.impl_->doc, text.data(), text.size(), !padded);
  if (parser.capacity() > kKeptCapacity) parser = dom::parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
  if (result.error()) {
    if (result.error() == simdjson::DEPTH_ERROR) {
      throw DecodeError("not valid JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    throw DecodeError(std::string("not valid JSON: ") + simdjson::error_message(result.error()));
  }
  d.impl_->root = result.value_unsafe();
  return d;
}

Value Document::root() const { return Value(refOf(impl_->root)); }

// ---- Writer ----

namespace {
// True (and the flag cleared) when the value follows its key, the common case, which needs no
// separator: told here without a call of beforeValue.
inline bool followsKey(bool& afterKey) {
  if (!afterKey) return false;
  afterKey = false;
  return true;
}
}  // namespace

Writer::Writer() = default;
Writer::Writer(bool pretty) : pretty_(pretty) {}

void Writer::grow(std::size_t n) {
  out_.resize(std::max({pos_ + n, 2 * out_.size(), out_.capacity(), std::size_t{256}}));
}

void Writer::newline() {
  const std::size_t indent = 2 * first_.size();
  char* p = room(indent + 1);
  *p = '\n';
  std::memset(p + 1, ' ', indent);
  pos_ += indent + 1;
}

void Writer::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (first_.empty()) return;
  assert(open_.back() == '[' && "a value inside an object follows a key");
  if (!first_.back()) put(',');
  first_.back() = false;
  if (pretty_) newline();
}

void Writer::endObject() {
  assert(!open_.empty() && open_.back() == '{' && !afterKey_);
  bool empty = first_.back();
  first_.pop_back();
  open_.pop_back();
  if (pretty_ && !empty) newline();
  put('}');
}

void Writer::beginArray() {
  beforeValue();
  put('[');
  first_.push_back(true);
  open_.push_back('[');
}

void Writer::endArray() {
  assert(!open_.empty() && open_.back() == '[');
  bool empty = first_.back();
  first_.pop_back();
  open_.pop_back();
  if (pretty_ && !empty) newline();
  put(']');
}

void Writer::keyWithSeparators(std::string_view k, bool comma) {
  if (comma) put(',');
  if (pretty_) newline();
  quotedText(k);
  put(pretty_ ? std::string_view(": ") : std::string_view(":"));
}

void Writer::quotedText(std::string_view s) {
  std::string text;
  appendQuoted(text, s);
  put(text);
}

void Writer::null() {
  beforeValue();
  put("null");
}

void Writer::boolean(bool b) {
  if (!followsKey(afterKey_)) beforeValue();
  put(b ? std::string_view("true") : std::string_view("false"));
}

void Writer::number(double d) {
  char buf[kNumberBuffer];
  std::size_t n = formatNumber(d, buf);  // throws before anything is written
  if (!followsKey(afterKey_)) beforeValue();
  detail::copyShort(room(n), buf, n);
  pos_ += n;
}

void Writer::integer(int64_t i) {
  if (!followsKey(afterKey_)) beforeValue();
  char* p = room(kNumberBuffer);
  pos_ = static_cast<std::size_t>(std::to_chars(p, p + kNumberBuffer, i).ptr - out_.data());
}

void Writer::unsignedInteger(uint64_t i) {
  if (!followsKey(afterKey_)) beforeValue();
  char* p = room(kNumberBuffer);
  pos_ = static_cast<std::size_t>(std::to_chars(p, p + kNumberBuffer, i).ptr - out_.data());
}

void Writer::strings(const std::vector<std::string>& list) {
  beginArray();
  if (pretty_ || list.empty()) {
    for (const std::string& s : list) string(s);
  } else {
    // Compact: the commas go in directly.
    string(list.front());
    for (std::size_t i = 1; i < list.size(); ++i) {
      put(',');
      afterKey_ = true;  // the comma is written: the text needs no separator of its own
      string(list[i]);
    }
  }
  endArray();
}

void Writer::raw(std::string_view jsonText) {
  beforeValue();
  put(jsonText);
}

// ---- Free functions ----

std::string numberText(double d) {
  char buf[kNumberBuffer];
  return std::string(buf, formatNumber(d, buf));
}

std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  appendQuoted(out, s);
  return out;
}

std::string writeTree(const nlohmann::json& tree, bool pretty, WholeReals wholeReals) {
  Writer w(pretty);
  writeNode(w, tree, wholeReals);
  return w.take();
}

}  // namespace kova::json
