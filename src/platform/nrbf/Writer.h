#pragma once
// Lays a record graph out as the format's reference writer does: header, then objects breadth-first from
// the root in order of first reference, library records when first needed, full class metadata for the
// first instance of a class and a short ClassWithId record for every later one, value types inline, runs
// of nulls collapsed, and the message end. Object ids follow the reference writer's counter exactly.

#include <cstdint>
#include <vector>

#include "platform/nrbf/Graph.h"

namespace nrbf {

// The graph must be one the reader could produce: every reference in range and no cycle through value
// types (a programmer error, asserted).
std::vector<uint8_t> Write(const Graph& graph);

}  // namespace nrbf
