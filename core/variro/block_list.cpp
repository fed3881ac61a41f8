/*
 * Reads and writes block lists, their Mac apps and the phone's counts as JSON, and hashes an app
 * from both its fields. Each reader and its writer share the same member names, so a name must
 * change in both or saved data no longer reads back.
 */
#include "core/variro/block_list.h"

namespace kova {

MacApp MacApp::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  return MacApp{o.get<std::string>("bundleID"), o.get<std::string>("name")};
}

void MacApp::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("bundleID", bundleID);
  w.field("name", name);
  w.endObject();
}

PhoneChoice PhoneChoice::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  return PhoneChoice{o.get<int>("apps"), o.get<int>("categories"), o.get<int>("sites")};
}

void PhoneChoice::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("apps", apps);
  w.field("categories", categories);
  w.field("sites", sites);
  w.endObject();
}

// Given only an "id" of "a", the result has an empty name, no domains or apps, no phone choice and
// the 1970 stamp.
BlockList BlockList::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  BlockList list;
  list.id = o.get<std::string>("id");
  list.name = o.getOr<std::string>("name", "");
  list.domains = o.getOr<SharedList<std::string>>("domains", {});
  list.macApps = o.getOr<SharedList<MacApp>>("macApps", {});
  list.phone = o.getOptional<PhoneChoice>("phone");
  list.modifiedAt = o.getOr<Date>("modifiedAt", unstamped);
  return list;
}

void BlockList::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("id", id);
  w.field("name", name);
  w.field("domains", domains);
  w.field("macApps", macApps);
  // Leaving out an absent choice keeps it distinct from one whose three counts are 0, so both read
  // back as they were.
  w.optionalField("phone", phone);
  w.field("modifiedAt", modifiedAt);
  w.endObject();
}

}  // namespace kova

// Equality compares both fields, so both feed the hash. A field taken out of the comparison must
// leave here too, or equal apps could hash differently.
std::size_t std::hash<kova::MacApp>::operator()(const kova::MacApp& app) const noexcept {
  std::size_t h = std::hash<std::string>{}(app.bundleID);
  // Combine as boost::hash_combine does, so ("ab", "c") and ("a", "bc") differ.
  h ^= std::hash<std::string>{}(app.name) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}
