#pragma once
// Whether two record graphs hold the same objects: the same classes (names, libraries, members and their
// types), the same values and texts, the same nulls and the same sharing (one object referred to twice
// stays one object). Object ids and the order of the records in a stream do not count.

#include <string>

#include "platform/nrbf/Graph.h"

namespace nrbf {

// Empty when `changed` holds what `original` holds; otherwise the first difference, as one line that
// names where it lies ("PlayerData.tasks._items[1]: ...") and what `changed` has there instead.
std::string FirstDifference(const Graph& original, const Graph& changed);

}  // namespace nrbf
