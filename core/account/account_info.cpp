/*
 * Turns the server's JSON answers into plain records, and reads their date texts and device labels
 * on demand. AccountInfo::fromJSON asks for its nested lists and records by type, which leads
 * through the codecs in the header to the nested readers here. Nothing here catches a DecodeError,
 * so a bad part deep in the tree ends the whole reading.
 */
#include "core/account/account_info.h"

namespace kova {

std::optional<Date> readServerDate(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The whole seconds end at index 19; the server writes no fraction, and a text that has one
  // is not one of its dates.
  if (text->size() > 19 && (*text)[19] == '.') return std::nullopt;
  // Everything else is the parser's decision: 2025-03-01T11:30:00+01:30 comes out as the same
  // instant as 10:00:00Z, and a text without a zone gives none.
  return parseISO8601(*text);
}

std::string AccountInfo::Device::label() const {
  // Only an empty name falls through to the kind; a name of one space is returned as it stands.
  if (name && !name->empty()) return *name;
  if (kind == "phone") return "iPhone";
  if (kind == "mac") return "Mac";
  return "Device";
}

std::optional<Date> AccountInfo::Device::lastSeenDate() const { return readServerDate(lastSeenAt); }

AccountInfo::Device AccountInfo::Device::fromJSON(const json::Value& value) {
  json::Object o = value.object();
  Device d;
  d.id = o.get<std::string>("id");
  d.kind = o.get<std::string>("kind");
  d.name = o.getOptional<std::string>("name");
  d.signedInAt = o.getOptional<std::string>("signed_in_at");
  d.lastSeenAt = o.getOptional<std::string>("last_seen_at");
  d.isThis = o.get<bool>("this");
  return d;
}

std::optional<Date> AccountInfo::Claude::Connection::connectedDate() const { return readServerDate(connectedAt); }
std::optional<Date> AccountInfo::Claude::Connection::lastUsedDate() const { return readServerDate(lastUsedAt); }

AccountInfo::Claude::Connection AccountInfo::Claude::Connection::fromJSON(const json::Value& value) {
  json::Object o = value.object();
  Connection c;
  c.id = o.get<std::string>("id");
  c.name = o.get<std::string>("name");
  c.connectedAt = o.getOptional<std::string>("connected_at");
  c.lastUsedAt = o.getOptional<std::string>("last_used_at");
  return c;
}

std::optional<Date> AccountInfo::Claude::lastUsedDate() const { return readServerDate(lastUsedAt); }

AccountInfo::Claude AccountInfo::Claude::fromJSON(const json::Value& value) {
  json::Object o = value.object();
  Claude c;
  c.connected = o.get<bool>("connected");
  c.lastUsedAt = o.getOptional<std::string>("last_used_at");
  c.address = o.getOptional<std::string>("address");
  // A missing or null list becomes empty here, but a value of the wrong kind, or a list with one
  // bad connection, still fails.
  c.connections = o.getOr<std::vector<Connection>>("connections", {});
  return c;
}

AccountInfo AccountInfo::fromJSON(const json::Value& value) {
  json::Object o = value.object();
  AccountInfo a;
  a.id = o.get<std::string>("id");
  a.name = o.getOptional<std::string>("name");
  a.email = o.getOptional<std::string>("email");
  a.signIn = o.get<std::vector<std::string>>("sign_in");
  a.flashcards = o.get<bool>("flashcards");
  a.hasData = o.get<bool>("has_data");
  a.devices = o.get<std::vector<Device>>("devices");
  a.claude = o.get<Claude>("claude");
  return a;
}

}  // namespace kova
