#include "core/shieldhelper/daemon_kept.h"

#include "core/shieldhelper/packet_filter.h"

namespace kova::VariroDaemon {

std::vector<std::string> Kept::tableAddresses() const { return PacketFilter::addresses(cutAddresses); }

Kept Kept::fromJSON(const json::Value& value) {
  json::Object o = value.object();
  Kept k;
  k.input = o.get<VariroInput>("input");
  k.clock = o.getOptional<Clock>("clock");
  k.hosts = o.getOr<SharedList<std::string>>("hosts", {});
  k.cutAddresses = o.getOr<std::vector<std::string>>("cutAddresses", {});
  k.cutUntil = o.getOptional<Date>("cutUntil");
  return k;
}

void Kept::writeJSON(json::Writer& writer) const {
  writer.beginObject();
  writer.field("input", input);
  writer.optionalField("clock", clock);
  writer.field("hosts", hosts);
  writer.field("cutAddresses", cutAddresses);
  writer.optionalField("cutUntil", cutUntil);
  writer.endObject();
}

Kept shifted(const Kept& kept, double seconds) {
  Kept out = kept;
  for (auto& hold : out.input.holds) {
    hold.start += seconds;
    hold.until += seconds;
  }
  if (out.cutUntil) *out.cutUntil += seconds;
  return out;
}

}  // namespace kova::VariroDaemon
