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

namespace {

// About how many bytes the JSON text of the state takes, counting only what grows with it: the
// texts of the lists, holds, names and addresses. Writing into room made once spares a text of
// megabytes growing (and being copied) step by step; the count need not be exact.
std::size_t roughSize(const StateFile& file) {
  auto texts = [](const std::vector<std::string>& list) {
    std::size_t n = 0;
    for (const std::string& t : list) n += t.size() + 3;
    return n;
  };
  auto lists = [&](const std::vector<BlockList>& blockLists) {
    std::size_t n = 0;
    for (const BlockList& list : blockLists) {
      n += 128 + list.id.size() + list.name.size() + texts(list.domains);
      for (const MacApp& app : list.macApps) n += 28 + app.bundleID.size() + app.name.size();
    }
    return n;
  };
  const VariroInput& input = file.kept.input;
  std::size_t n = 1024 + lists(input.variro.lists) + 256 * input.variro.schedules.size();
  for (const VariroHold& hold : input.holds) n += 128 + hold.scheduleID.size() + hold.name.size() + lists(hold.lists);
  n += texts(file.kept.hosts) + texts(file.kept.cutAddresses);
  // Numbers and the keys of small records come on top. Room reserved and never written costs no
  // memory, so the count errs on the large side.
  return n + n / 2;
}

}  // namespace

std::string StateFile::encoded() const {
  json::Writer w;
  w.reserve(roughSize(*this));
  // The holds' lists are mostly the kept lists themselves: their text is written once.
  w.copyRepeatedLists();
  w.value(*this);
  return w.take();
}

std::size_t StateFile::largestSize() const {
  StateFile widest{VariroDaemon::widest(kept), filterToken, filterBoot};
  widest.kept.clock.reset();
  widest.kept.cutAddresses.clear();
  widest.kept.cutUntil.reset();
  return widest.encoded().size() + readingRoom + VariroDaemon::cutLimit * addressRoom +
         2 * numberRoom * widest.kept.input.holds.size();
}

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
