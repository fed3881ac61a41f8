#include "helper/state_file.h"

namespace kova {

StateFile StateFile::fromJSON(const json::Value& value) {
  json::Object object = value.object();
  StateFile file;
  file.kept = object.get<VariroDaemon::Kept>("kept");
  file.filterToken = object.getOptional<std::string>("filterToken");
  file.filterBoot = object.getOptional<std::string>("filterBoot");
  return file;
}

void StateFile::writeJSON(json::Writer& writer) const {
  writer.beginObject();
  writer.field("kept", kept);
  writer.optionalField("filterToken", filterToken);
  writer.optionalField("filterBoot", filterBoot);
  writer.endObject();
}

std::string StateFile::encoded() const { return json::encode(*this); }

StateFile StateFile::decoded(std::string_view text) { return json::decode<StateFile>(text); }

StateFile StateFile::withoutClock() const {
  StateFile copy = *this;
  copy.kept.clock.reset();
  return copy;
}

bool StateFile::mayWait(const StateFile& file, const std::optional<StateFile>& saved, double savedAt,
                        double now, bool sameInputAndHosts) {
  if (!saved) return false;
  if (!(savedAt <= now && now < savedAt + saveInterval)) return false;
  // Compared in place: a copy of each state would cost more than the comparison.
  const VariroDaemon::Kept& a = file.kept;
  const VariroDaemon::Kept& b = saved->kept;
  return file.filterToken == saved->filterToken && file.filterBoot == saved->filterBoot &&
         a.cutAddresses == b.cutAddresses && a.cutUntil == b.cutUntil &&
         (sameInputAndHosts || (a.input == b.input && a.hosts == b.hosts));
}

}  // namespace kova
