#include "core/shieldhelper/helper_status.h"

namespace kova::VariroHelper {

Status Status::fromJSON(const json::Value& value) {
  json::Object o = value.object();
  Status s;
  s.version = o.get<int64_t>("version");
  s.holds = o.get<std::vector<VariroHold>>("holds");
  s.hosts = o.get<int64_t>("hosts");
  s.apps = o.get<int64_t>("apps");
  s.problem = o.getOptional<std::string>("problem");
  return s;
}

void Status::writeJSON(json::Writer& writer) const {
  writer.beginObject();
  writer.field("version", version);
  writer.field("holds", holds);
  writer.field("hosts", hosts);
  writer.field("apps", apps);
  writer.optionalField("problem", problem);
  writer.endObject();
}

}  // namespace kova::VariroHelper

namespace kova::VariroDaemon {

VariroHelper::Status status(const Pass& pass, std::optional<std::string> problem) {
  VariroHelper::Status s;
  s.version = VariroHelper::version;
  s.holds = pass.kept.input.holds;
  s.hosts = static_cast<int64_t>(pass.hosts.size());
  s.apps = static_cast<int64_t>(pass.apps.size());
  s.problem = std::move(problem);
  return s;
}

VariroHelper::Status status(Pass&& pass, std::optional<std::string> problem) {
  VariroHelper::Status s;
  s.version = VariroHelper::version;
  s.holds = std::move(pass.kept.input.holds);
  s.hosts = static_cast<int64_t>(pass.hosts.size());
  s.apps = static_cast<int64_t>(pass.apps.size());
  s.problem = std::move(problem);
  return s;
}

}  // namespace kova::VariroDaemon
