/*
 * Fixes how JSON text is parsed into a document and read through nodes. Parse either replaces the
 * content or returns false with an error message and keeps the earlier content. Reading is
 * lenient: a missing member or a value of the wrong kind gives empty text, zero or an empty list.
 * A node stays readable after its document has parsed something else or is gone.
 */
#include "platform/json/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(JsonDocumentTest, ScalarsReadAsText) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"s":"Yes ","i":-12,"u":18446744073709551615,"f":3.5,"g":20.0,"h":0.1,
                           "t":true,"n":null,"o":{"a":1},"a":[1,"x"]})"));
    const JsonNode root = doc.Root();
    struct Case {
        const char* member;
        const char* text;
    };
    // Strings lose their quotes, objects and arrays come back as compact JSON, and null reads like
    // a missing member. The value of "u" is the largest unsigned 64-bit integer, which a signed
    // integer or a double could not hold exactly.
    for (const Case& c :
         {Case{"s", "Yes "}, Case{"i", "-12"}, Case{"u", "18446744073709551615"}, Case{"f", "3.5"},
          Case{"g", "20"}, Case{"h", "0.1"}, Case{"t", "true"}, Case{"n", ""}, Case{"o", R"({"a":1})"},
          Case{"a", R"([1,"x"])"}, Case{"missing", ""}})
        EXPECT_EQ(root[c.member].Text(), c.text) << c.member;
}

TEST(JsonDocumentTest, IntegersDropTheFractionAndNonNumbersReadZero) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"a":7,"b":7.9,"c":-7.9,"d":"7","e":true,"f":1e12,"g":-1e12,"h":null})"));
    const JsonNode r = doc.Root();
    EXPECT_EQ(r["a"].AsInt(), 7);
    EXPECT_EQ(r["b"].AsInt(), 7);
    // The fraction is cut toward zero, so -7.9 gives -7 and not -8.
    EXPECT_EQ(r["c"].AsInt(), -7);
    EXPECT_EQ(r["d"].AsInt(), 0);
    EXPECT_EQ(r["e"].AsInt(), 0);
    // 1e12 does not fit an int, so the result stops at the nearest limit; a plain cast of such a
    // double would be undefined behaviour.
    EXPECT_EQ(r["f"].AsInt(), 2147483647);
    EXPECT_EQ(r["g"].AsInt(), -2147483647 - 1);
    EXPECT_EQ(r["h"].AsInt(), 0);
    // A lookup in a missing member gives another missing node, so chains need no check at each
    // step.
    EXPECT_EQ(r["nope"]["deeper"].AsInt(), 0);
}

TEST(JsonDocumentTest, KeysKeepDocumentOrderAndLookupsAreExact) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"zeta":{"b":1,"a":2,"c":3},"Alpha":1,"alpha":2,"list":[1]})"));
    EXPECT_EQ(doc.Root().Keys(), (std::vector<std::string>{"zeta", "Alpha", "alpha", "list"}));
    EXPECT_EQ(doc.Root()["zeta"].Keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(doc.Root()["list"].Keys().empty());
    ASSERT_EQ(doc.Root()["list"].Items().size(), 1u);
    EXPECT_EQ(doc.Root()["list"].Items()[0].AsInt(), 1);
    EXPECT_TRUE(doc.Root()["zeta"].Items().empty());
    EXPECT_FALSE(doc.Root().Has("ALPHA"));
    // Array elements are reached through Items; an index written as text is not a member.
    EXPECT_FALSE(doc.Root()["list"].Has("0"));
    EXPECT_EQ(doc.Root()["alpha"].AsInt(), 2);
}

TEST(JsonDocumentTest, UnreadableTextLeavesTheDocumentAsItWas) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"kept":1})"));
    // In turn: empty, cut off, a member without a value, not JSON, text after the end, a byte that
    // is invalid in UTF-8, and a number too large for a double.
    for (const std::string& bad : {std::string(""), std::string("{"), std::string("{\"a\":}"),
                                   std::string("<html>404</html>"), std::string("{\"a\":1} trailing"),
                                   std::string("{\"a\":\"\xff\"}"), std::string("{\"big\":1e999}")}) {
        std::string error;
        EXPECT_FALSE(doc.Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(doc.Root()["kept"].AsInt(), 1) << bad;
    }
}

TEST(JsonDocumentTest, DeepNestingIsRefusedNotRecursedInto) {
    JsonDocument doc;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string error;
    EXPECT_FALSE(doc.Parse(deep, &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
    // Openings that are never closed must be refused as well.
    EXPECT_FALSE(doc.Parse(std::string(100000, '{'), &error));

    const int limit = JsonDocument::kMaxDepth;
    // The limit itself is still allowed; one level more is refused.
    EXPECT_TRUE(doc.Parse(std::string(limit, '[') + std::string(limit, ']')));
    EXPECT_FALSE(doc.Parse(std::string(limit + 1, '[') + std::string(limit + 1, ']')));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(doc.Parse("{\"a\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}"));
}

TEST(JsonDocumentTest, NodesKeepTheirDocumentAlive) {
    JsonNode node;
    {
        JsonDocument doc;
        ASSERT_TRUE(doc.Parse(R"({"a":{"b":"kept"}})"));
        node = doc.Root()["a"];
        // The node was taken from the first content. It has to outlive both this second Parse and
        // the end of doc.
        ASSERT_TRUE(doc.Parse(R"({"other":1})"));
    }
    EXPECT_EQ(node["b"].Text(), "kept");
}
}  // namespace
