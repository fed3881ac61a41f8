// The published studies behind the app's training and nutrition rules.
//
// Each `Evidence` entry names one study (`shortLabel` and `citation`), says in plain English
// what it found and what the app does because of it. Prescriptions carry the `id`s of the
// entries behind each step, so the interface can show the finding and the study behind a
// decision. The library is built into the program: 25 fixed entries, built once on first use
// and never changed; it is not part of the user's document.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

struct Evidence {
  std::string id;          // unique short lower-camel-case word ("rirScale")
  std::string shortLabel;  // first author's surname and year ("Zourdos 2016")
  std::string citation;    // the full reference in journal style
  std::string finding;     // what the study found
  std::string appRule;     // what the app does because of it

  bool operator==(const Evidence&) const = default;
};

namespace EvidenceLibrary {

// The 25 entries in library order: first "volume", last "sleep".
const std::vector<Evidence>& all();

// The first entry whose `id` equals `id` exactly (case-sensitive), or null when none does. The
// pointer stays valid for the life of the process.
const Evidence* entry(std::string_view id);

// Each entry on its own, named after its `id`, in library order.
const Evidence& volume();
const Evidence& volumeRegression();
const Evidence& frequency();
const Evidence& proximity();
const Evidence& failureReview();
const Evidence& rirScale();
const Evidence& rirAccuracy();
const Evidence& progression();
const Evidence& repRanges();
const Evidence& rest();
const Evidence& timeEfficient();
const Evidence& maintenance();
const Evidence& retraining();
const Evidence& periodic();
const Evidence& detraining();
const Evidence& deload();
const Evidence& deloadConsensus();
const Evidence& lengthenedHamstrings();
const Evidence& lengthenedTriceps();
const Evidence& machines();
const Evidence& protein();
const Evidence& surplus();
const Evidence& energySurplus();
const Evidence& restingEnergy();
const Evidence& sleep();

}  // namespace EvidenceLibrary
}  // namespace kova

// Hashes every field in field order, consistent with equality.
template <>
struct std::hash<kova::Evidence> {
  std::size_t operator()(const kova::Evidence& evidence) const noexcept;
};
