#pragma once
// Reads an MS-NRBF stream into a record graph. Any byte string gives either a graph or an error with a
// one-line reason: every length is checked against the bytes left before anything is allocated, sizes,
// counts and nesting are limited, strings must be valid UTF-8, and a graph with a dangling or duplicate
// id or a reference cycle is refused.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Result.h"

namespace nrbf {

struct ReadLimits {
    size_t maxBytes = 8u << 20;
    uint32_t maxNodes = 1u << 18;
    uint32_t maxArrayLength = 1u << 20;
    // Member values and array items of the whole stream together.
    uint64_t maxValues = 1u << 21;
    uint32_t maxMembers = 1024;
    uint32_t maxStringBytes = 1u << 20;
    // Inline records inside records, and the longest chain of references from the root.
    uint32_t maxDepth = 64;
};

Result<Graph> Read(std::span<const uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace nrbf
