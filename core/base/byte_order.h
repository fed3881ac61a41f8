// Sorting many texts in byte order, faster than comparing them pair by pair from their start.
//
// `std::sort` over views compares two texts through memcmp at every step. Most texts of one list
// are told apart by a few bytes near their start, once the start they all share is passed (the
// bundle identifiers of one maker share "com.maker."). `sortBytewise` takes, for each text, the
// sixteen bytes after that shared start as two numbers and compares those first; only texts whose
// numbers tie are compared as texts. The order is exactly that of `operator<` on views.
#pragma once

#include <string_view>
#include <vector>

namespace kova {

// The texts in ascending byte order (as `std::sort` with `<` gives them; equal texts keep no
// particular order among themselves).
void sortBytewise(std::vector<std::string_view>& texts);

}  // namespace kova
