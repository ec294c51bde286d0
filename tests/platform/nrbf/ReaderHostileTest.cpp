/*
 * Feeds the stream reader damaged input and checks that it answers with an error message, and that
 * whatever it does accept can be written and read again. One table holds small hand-built streams
 * with the part of the message each should cause. The other tests start from the vector files:
 * they lower the reader's limits, cut the files at each length, and apply random edits from a
 * seeded generator.
 */
#include <gtest/gtest.h>

#include <random>

#include "ByteBuilder.h"
#include "VectorFiles.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

namespace {

struct HostileCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;  // a part of the expected message
};

// Where a case starts with Header(), the opening is valid and names the root, so the reader gets
// as far as the flaw behind it. The message part has to be specific enough to show that this flaw,
// and not another, was found.
std::vector<HostileCase> HostileCases() {
    std::vector<HostileCase> cases;
    auto add = [&](const char* what, ByteBuilder b, const char* error) {
        cases.push_back({what, b.b, error});
    };
    add("empty input", ByteBuilder(), "truncated");
    add("not a stream", ByteBuilder().Raw({0x50, 0x4B, 0x03, 0x04}), "not a serialization stream");
    add("version 2.0", ByteBuilder().U8(0).I32(1).I32(-1).I32(2).I32(0).U8(0x0B),
        "unsupported format version");
    add("no message end", ByteBuilder().Header().U8(0x06).I32(1).Str("x"), "truncated");
    // These five bytes decode to 0x7FFFFFFF, the largest positive 32-bit length. The limit is
    // checked before the bytes left in the input, or the message would be the one of the next
    // case.
    add("huge string length", ByteBuilder().Header().U8(0x06).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
        "exceeds the limit");
    // 0x90 0x01 means 16 + 128 = 144 bytes, but one follows.
    add("string longer than the input", ByteBuilder().Header().U8(0x06).I32(1).Raw({0x90, 0x01, 'a'}),
        "does not fit");
    // Five groups of 7 bits already cover 32 bits, so the fifth byte may not ask for a sixth.
    add("six-byte length", ByteBuilder().Header().U8(0x06).I32(1).Raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
        "not a valid 7-bit number");
    // C3 opens a two-byte sequence that 28 can't continue. The next two cases have proper lead and
    // continuation bits, but encode zero in two bytes and the surrogate U+D800.
    add("invalid UTF-8", ByteBuilder().Header().U8(0x06).I32(1).Raw({0x02, 0xC3, 0x28}).U8(0x0B), "UTF-8");
    add("overlong UTF-8", ByteBuilder().Header().U8(0x06).I32(1).Raw({0x02, 0xC0, 0x80}).U8(0x0B), "UTF-8");
    add("UTF-8 surrogate", ByteBuilder().Header().U8(0x06).I32(1).Raw({0x03, 0xED, 0xA0, 0x80}).U8(0x0B),
        "UTF-8");
    add("huge primitive array", ByteBuilder().Header().U8(0x0F).I32(1).I32(0x7FFFFFFF).U8(8), "array length");
    // 1000 values of type 8, Int32, need 4000 bytes; 4 are there.
    add("primitive array longer than the input",
        ByteBuilder().Header().U8(0x0F).I32(1).I32(1000).U8(8).I32(1), "does not fit");
    add("negative array length", ByteBuilder().Header().U8(0x10).I32(1).I32(-1), "negative");
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so the product needs a wider type or a
    // check before multiplying.
    add("huge rectangular array",
        ByteBuilder().Header().U8(0x07).I32(1).U8(2).I32(2).I32(65536).I32(65536).U8(2),
        "array of more than");
    add("huge member count", ByteBuilder().Header().U8(0x04).I32(1).Str("C").I32(0x7FFFFFFF), "member count");
    add("class without member types", ByteBuilder().Header().U8(0x03).I32(1).Str("C").I32(0),
        "not supported");
    add("method call record", ByteBuilder().Header().U8(0x15), "remote call");
    add("unknown record type", ByteBuilder().Header().U8(0x42), "unknown record type");
    add("second header", ByteBuilder().Header().Header(), "unexpected record type 0");
    add("unknown member type", ByteBuilder().Header().U8(0x04).I32(1).Str("C").I32(1).Str("m").U8(9),
        "unknown member type");
    add("unknown primitive", ByteBuilder().Header().U8(0x04).I32(1).Str("C").I32(1).Str("m").U8(0).U8(4),
        "unknown primitive type");
    add("unknown library", ByteBuilder().Header().U8(0x05).I32(1).Str("C").I32(0).I32(7),
        "unknown library 7");
    add("unknown metadata", ByteBuilder().Header().U8(0x01).I32(1).I32(5), "class metadata 5 is missing");
    // References may point forward, so a missing target is certain only at the end of the stream;
    // hence the closing 0x0B.
    add("dangling reference", ByteBuilder().Header().ClassOneMember(1, 2).U8(0x09).I32(99).U8(0x0B),
        "missing object 99");
    add("missing root", ByteBuilder().Header(3).U8(0x06).I32(1).Str("x").U8(0x0B),
        "root object 3 is missing");
    add("duplicate id", ByteBuilder().Header().U8(0x06).I32(1).Str("x").U8(0x06).I32(1).Str("y").U8(0x0B),
        "used twice");
    add("duplicate library", ByteBuilder().Header().U8(0x0C).I32(2).Str("L").U8(0x0C).I32(2).Str("L"),
        "used twice");
    add("object id zero", ByteBuilder().Header(0).U8(0x06).I32(0).Str("x").U8(0x0B), "id 0");
    add("self reference", ByteBuilder().Header().U8(0x10).I32(1).I32(1).U8(0x09).I32(1).U8(0x0B), "cycle");
    add("two-object cycle",
        ByteBuilder()
            .Header()
            .U8(0x10)
            .I32(1)
            .I32(1)
            .U8(0x09)
            .I32(2)
            .U8(0x10)
            .I32(2)
            .I32(1)
            .U8(0x09)
            .I32(1)
            .U8(0x0B),
        "cycle");
    // The first item is an inline object with a negative id, the mark of a value type. The second
    // refers to it, though a value sits in its place and has no identity to refer to.
    add("reference to a value type",
        ByteBuilder().Header().U8(0x10).I32(1).I32(2).ClassOneMember(-5, 0).U8(8).I32(7).U8(0x09).I32(-5).U8(
            0x0B),
        "value type");
    // Two Int32 members named "level": a reader by name would see only one of the two values.
    add("member named twice",
        ByteBuilder()
            .Header()
            .U8(0x04)
            .I32(1)
            .Str("C")
            .I32(2)
            .Str("level")
            .Str("level")
            .U8(0)
            .U8(0)
            .U8(8)
            .U8(8)
            .I32(1)
            .I32(2)
            .U8(0x0B),
        "member level twice");
    add("null run overruns", ByteBuilder().Header().U8(0x10).I32(1).I32(3).U8(0x0D).U8(5).U8(0x0B),
        "overruns");
    // 0x0E carries a four-byte count, where 0x0D has one byte. 301 is one more than the 300 slots.
    add("big null run overruns", ByteBuilder().Header().U8(0x11).I32(1).I32(300).U8(0x0E).I32(301).U8(0x0B),
        "overruns");
    add("negative null run", ByteBuilder().Header().U8(0x10).I32(1).I32(3).U8(0x0E).I32(-2), "negative");
    // A run of 0 fills no slot, so reading it would make no progress in the array.
    add("empty null run", ByteBuilder().Header().U8(0x10).I32(1).I32(3).U8(0x0D).U8(0), "empty run");
    add("null run in a member", ByteBuilder().Header().ClassOneMember(1, 2).U8(0x0D).U8(2).U8(0x0B),
        "outside an array");
    // Type 13 is a date: the low 62 bits are ticks, the top two its kind. Here all 62 are set,
    // about 4.6e18 ticks, while the year 9999 ends near 3.2e18.
    add("date out of range",
        ByteBuilder()
            .Header()
            .U8(0x04)
            .I32(1)
            .Str("C")
            .I32(1)
            .Str("d")
            .U8(0)
            .U8(13)
            .I32(-1)
            .I32(0x3FFFFFFF)
            .U8(0x0B),
        "date out of range");
    {
        ByteBuilder deep;
        deep.Header();
        // Each array's single item is the next array, inline. The input ends after 200 levels, so
        // the depth limit has to strike before the end is reached.
        for (int i = 1; i <= 200; ++i) deep.U8(0x10).I32(i).I32(1);
        add("deeply nested records", deep, "nest deeper");
    }
    {
        ByteBuilder chain;
        chain.Header();
        // Here the records lie side by side and only the references run deep, so counting nested
        // records isn't enough. The chain ends properly in a string, which leaves its depth as the
        // sole flaw.
        for (int i = 1; i <= 200; ++i) chain.U8(0x10).I32(i).I32(1).U8(0x09).I32(i + 1);
        chain.U8(0x06).I32(201).Str("end").U8(0x0B);
        add("long chain of references", chain, "nest deeper");
    }
    return cases;
}

TEST(NrbfReader, HostileInputGivesAClearError) {
    for (const HostileCase& c : HostileCases()) {
        auto g = nrbf::Read(c.bytes);
        ASSERT_FALSE(g.ok()) << c.what;
        EXPECT_NE(g.error().find(c.error), std::string::npos) << c.what << ": " << g.error();
        EXPECT_EQ(g.error().find('\n'), std::string::npos) << c.what;
    }
}

TEST(NrbfReader, LimitsAreTheCallersToSet) {
    const auto bytes = ReadNrbfVector("playerdata_tasks5.bin");
    nrbf::ReadLimits small;
    small.maxBytes = 100;
    EXPECT_FALSE(nrbf::Read(bytes, small).ok());
    // Back to the defaults, so that each read fails by one lowered limit alone.
    small = {};
    small.maxNodes = 10;
    EXPECT_FALSE(nrbf::Read(bytes, small).ok());
    small = {};
    small.maxValues = 50;
    EXPECT_FALSE(nrbf::Read(bytes, small).ok());
    EXPECT_TRUE(nrbf::Read(bytes).ok());
}

TEST(NrbfReader, EveryTruncationOfEveryVectorIsAnError) {
    for (const auto& name : AllNrbfVectors()) {
        const auto bytes = ReadNrbfVector(name);
        for (size_t n = 0; n < bytes.size(); ++n) {
            auto g = nrbf::Read(std::span(bytes.data(), n));
            ASSERT_FALSE(g.ok()) << name << " cut at " << n;
            ASSERT_FALSE(g.error().empty());
        }
    }
}

// Whatever a damaged stream reads to must write, and what is written must read back to the same bytes.
TEST(NrbfReader, MutatedVectorsNeverCrashAndWhatReadsWrites) {
    // The fixed seed gives the same damage in each run over the same files, so a failure comes
    // back at the same name and round.
    std::mt19937 rng(20261223);
    const int32_t interesting[] = {0, 1, -1, 2, 255, 256, 0x7FFFFFFF, INT32_MIN, 65536, -5};
    int cases = 0, accepted = 0;
    for (const auto& name : AllNrbfVectors()) {
        const auto original = ReadNrbfVector(name);
        for (int round = 0; round < 600; ++round) {
            auto bytes = original;
            const int edits = 1 + static_cast<int>(rng() % 3);
            // A cut at 0 or an erase can leave nothing, and rng() % 0 would be undefined.
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                const size_t at = rng() % bytes.size();
                switch (rng() % 5) {
                    case 0:
                        bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
                        break;
                    case 1:
                        bytes.resize(at);
                        break;
                    case 2:
                        bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<uint8_t>(rng()));
                        break;
                    case 3: {
                        const int32_t v = interesting[rng() % std::size(interesting)];
                        for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
                            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
                        break;
                    }
                    default:
                        bytes.erase(bytes.begin() + static_cast<long>(at));
                        break;
                }
            }
            ++cases;
            auto g = nrbf::Read(bytes);
            if (!g.ok()) {
                ASSERT_FALSE(g.error().empty());
                continue;
            }
            ++accepted;
            const auto written = nrbf::Write(g.value());
            auto again = nrbf::Read(written);
            ASSERT_TRUE(again.ok()) << name << " round " << round << ": " << again.error();
            // Compared with the first rewrite and not with the damaged input, which may spell the
            // same graph in another way.
            ASSERT_EQ(nrbf::Write(again.value()), written) << name << " round " << round;
        }
    }
    EXPECT_EQ(cases, 600 * static_cast<int>(AllNrbfVectors().size()));
    EXPECT_GT(accepted, 0);  // some damage (a changed number) still reads
}

}  // namespace
