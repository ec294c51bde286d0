#include <gtest/gtest.h>

#include <cstdio>

#include "VectorFiles.h"
#include "platform/nrbf/GraphDiff.h"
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
    auto again = nrbf::Read(nrbf::Write(graph.value()));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(nrbf::FirstDifference(graph.value(), again.value()), "");
}

INSTANTIATE_TEST_SUITE_P(Vectors, GraphRoundTrip, testing::ValuesIn(AllNrbfVectors()),
                         [](const auto& info) { return info.param.substr(0, info.param.size() - 4); });

}  // namespace

namespace {

// Many classes of one name with different members: each member set gets its full metadata once and
// every later instance of it refers back to it.
TEST(NrbfWriter, ReusesMetadataPerMemberSetAmongManyLookAlikes) {
    nrbf::Graph g;
    nrbf::ObjectArrayNode all;
    all.record = nrbf::ObjectArrayNode::Record::SingleObject;
    for (int i = 0; i < 40; ++i) {
        nrbf::ClassBuilder b("C", "");
        char name[8];  // std::string concatenation here trips a false -Wrestrict in g++ 12
        std::snprintf(name, sizeof name, "m%d", i % 20);
        b.Int32(name, i);
        all.items.push_back(nrbf::Value::Ref(b.AddTo(g)));
    }
    all.lengths = {40};
    g.root = g.Add(std::move(all));
    const auto bytes = nrbf::Write(g);
    auto back = nrbf::Read(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    const auto& items = std::get<nrbf::ObjectArrayNode>(back.value()[back->root]).items;
    for (int i = 0; i < 20; ++i) {
        const auto* first = back->Get<nrbf::ClassNode>(items[static_cast<size_t>(i)]);
        const auto* again = back->Get<nrbf::ClassNode>(items[static_cast<size_t>(i + 20)]);
        ASSERT_TRUE(first && again);
        EXPECT_EQ(first->info, again->info) << i;  // the second one was a ClassWithId record
        EXPECT_EQ(again->values[0].AsInt32(), i + 20);
    }
    EXPECT_EQ(nrbf::Write(back.value()), bytes);
}

}  // namespace
