// The values the merge works on and the canonical text that breaks ties between them.
//
// The merge of two copies of the document works on JSON values held as nlohmann::json trees;
// their objects keep their keys in ascending byte order. A point in time inside such a value is
// its number of seconds since 2001-01-01 00:00:00 UTC. Where two versions of one thing differ and
// no other rule decides, their canonical texts do: the server's version wins when its text sorts
// after the local one's, so every device holding the same two versions keeps the same one.
//
// Canonical text is compact JSON with the keys of every object in ascending byte order, numbers
// written by the project's number rules (integral values as integers, other doubles in the
// shortest form that reads back exactly), so the same value gives the same bytes everywhere.
// There are two writers with two failure rules: `valueText`, for the JSON values, gives empty
// text for a value it cannot write; `recordText`, for typed records, throws `EncodeError` for a
// number JSON cannot hold, and that error ends the merge.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/base/json.h"

namespace kova::Sync {

// Whether byte string `x` sorts strictly after `y`: at the first position where they differ `x`
// has the greater byte (bytes compared as unsigned numbers, so 0xC3 is after 0x7A), or `y` is a
// proper prefix of `x`. Equal strings give false.
bool sortsAfter(std::string_view x, std::string_view y);

// The tree of one JSON text; `DecodeError` when the text is not one JSON value. Any value may
// stand at the top ("9" reads as the number 9).
nlohmann::json readValue(std::string_view text);

// A typed value as a JSON value: its JSON form (`json::encode`) read back as a tree.
// `EncodeError` for a number JSON cannot hold.
template <class T>
nlohmann::json jsonValue(const T& value) {
  return readValue(json::encode(value));
}

// The canonical text of a JSON value; empty text when the value cannot be written (a number
// that is not finite). Never fails.
std::string valueText(const nlohmann::json& value);

// The canonical text of a typed record: its JSON form with the keys of every object sorted.
// `EncodeError` for a number JSON cannot hold.
template <class T>
std::string recordText(const T& record) {
  return json::writeTree(jsonValue(record));
}

// The canonical tie of two differing versions of one thing: `server` when its canonical text
// (written by `text`) sorts after `local`'s, otherwise `local`, equal texts included. A failure
// of `text` is passed on.
template <class T, class Text>
const T& canonicalTie(const T& local, const T& server, Text&& text) {
  return sortsAfter(text(server), text(local)) ? server : local;
}

}  // namespace kova::Sync
