#include "core/model/coach_state.h"

namespace kova {

CoachState CoachState::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  CoachState s;
  s.calorieShift = o.get<int64_t>("calorieShift");
  s.reviewedOn = o.get<std::string>("reviewedOn");
  s.finding = o.get<std::string>("finding");
  s.goalWeight = o.getOptional<double>("goalWeight");
  return s;
}

void CoachState::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("calorieShift", calorieShift);
  w.field("reviewedOn", reviewedOn);
  w.field("finding", finding);
  w.optionalField("goalWeight", goalWeight);
  w.endObject();
}

}  // namespace kova
