#include <gtest/gtest.h>

#include "VectorFiles.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

namespace {

class GraphRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(GraphRoundTrip, ReadThenWriteGivesTheSameBytes) {
    const auto bytes = ReadNrbfVector(GetParam());
    ASSERT_FALSE(bytes.empty()) << NrbfVectorPath(GetParam());
    auto graph = nrbf::Read(bytes);
    ASSERT_TRUE(graph.ok()) << graph.error();
    EXPECT_EQ(nrbf::Write(graph.value()), bytes);
}

INSTANTIATE_TEST_SUITE_P(Vectors, GraphRoundTrip, testing::ValuesIn(AllNrbfVectors()),
                         [](const auto& info) { return info.param.substr(0, info.param.size() - 4); });

}  // namespace
