/*
 * Plays whole starts of the configuration client against a local server and checks what it
 * assigns, stores and logs. A start lays the cached values over the authored ones, the
 * CheckWebJSon routine fetches the document, and a device without an assignment draws its case
 * from it; name and values go to the cache for later starts. Tests chain several starts over one
 * data folder and call ForgetDevice where they need a new device. The closing tests cover the key
 * rules, which make a value out of its range give way to the authored one.
 */
#include "services/ABTest_Script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ABTestFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/files/DataFolder.h"
#include "platform/net/HttpRequest.h"
#include "platform/random/Random.h"
#include "services/ABTestData.h"

using nlohmann::ordered_json;

namespace {
// panel_size is the weight of a case. bonusTime shows which layer a value came from: 45 is case A,
// 50 case B, 35 the document's defaults and 30 the authored list.
ordered_json TwoCases(int weightA, int weightB) {
    return {{"A", {{"panel_size", weightA}, {"bonusTime", 45}}},
            {"B", {{"panel_size", weightB}, {"bonusTime", 50}}}};
}

// The first draw the seed gives, as the assignment makes it.
int FirstDraw(uint64_t seed) {
    Random::InitState(seed);
    const int r = Random::Range(0, 100);
    // Seeded again so that this look ahead uses up no number.
    Random::InitState(seed);
    return r;
}

TEST_F(ABTestTest, FirstStartJoinsACaseAndLaterStartsKeepItsJoinTimeValues) {
    ABTest_Script& ab = StartAndFetch(Document(100, TwoCases(1, 1)));
    EXPECT_TRUE(ab.fetched);
    EXPECT_TRUE(ab.IsAssigned());
    EXPECT_EQ(ab.caseName, "A");
    EXPECT_EQ(ab.GetAsInt("bonusTime"), 45);          // the case over the defaults
    EXPECT_EQ(ab.GetAsInt("findOneTime"), 25);        // a default
    EXPECT_TRUE(ab.GetAsBool("interstitialEnable"));  // authored, not in the document
    EXPECT_TRUE(log.Contains("JoinPanel : - Panel : A"));
    EXPECT_TRUE(log.Contains("Case : A"));
    EXPECT_TRUE(log.Contains("Android_Release-Build"));
    // Six is the length of the authored list. The document adds no entries to it.
    EXPECT_TRUE(log.Contains("6 Elements are saved!"));
    // Keys of the document without an authored entry are named in the log and left out. The weight
    // and the filter steer the draw and are no game values, so both turn up here.
    EXPECT_TRUE(log.Contains("panel_size is not in Dictionary. If you don't need it, let it go..."));
    EXPECT_TRUE(log.Contains("InABTestsFilter is not in Dictionary. If you don't need it, let it go..."));
    // Stored back into the authored list too.
    EXPECT_EQ(ab.androidElements[3].key, "bonusTime");
    EXPECT_EQ(ab.androidElements[3].value, "45");

    // The file has to hold the name and the assigned mark, as the next start knows the device by
    // nothing else.
    const auto cache = ABTestData::FromBytes(CacheBytes());
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->caseName, "A");
    EXPECT_TRUE(cache->setABTest);

    // The server changes both the case and the defaults; the device keeps what it joined with.
    ordered_json changed = Document(100, TwoCases(1, 1), {{"bonusTime", 99}, {"findOneTime", 99}});
    // The served case now says 77 and the defaults 99, so a value taken from this document would
    // stand out against the kept 45 and 25.
    changed["ABtests"]["A"]["bonusTime"] = 77;
    log.Clear();
    // StartWith and not StartAndFetch, because the next checks look at the values while the fetch
    // is still under way.
    ABTest_Script& next = StartWith(changed);
    EXPECT_FALSE(next.fetched);
    EXPECT_EQ(next.caseName, "A");
    EXPECT_EQ(next.GetAsInt("bonusTime"), 45);  // from the cache before the fetch ends
    ASSERT_TRUE(FramesUntilFetchEnds());
    EXPECT_TRUE(next.fetched);
    EXPECT_EQ(next.caseName, "A");
    EXPECT_EQ(next.GetAsInt("bonusTime"), 45);
    EXPECT_EQ(next.GetAsInt("findOneTime"), 25);
    // The JoinPanel line belongs to the moment of joining, so a later start must not log it. The
    // "Case" line appears at both.
    EXPECT_FALSE(log.ContainsPrefix("JoinPanel"));
    EXPECT_TRUE(log.Contains("Case : A"));
}

TEST_F(ABTestTest, TheFilterAdmitsDrawsUpToItsValue) {
    // Find seeds whose first draw is 0 and one whose draw is in the middle.
    uint64_t zeroSeed = 0, midSeed = 0;
    // Seeds are searched for and not written down, so the table below fits whatever numbers the
    // generator gives. The span of 10 to 90 keeps mid - 1 a sensible filter.
    for (uint64_t s = 1; zeroSeed == 0 || midSeed == 0; ++s) {
        const int r = FirstDraw(s);
        if (r == 0 && zeroSeed == 0) zeroSeed = s;
        if (r >= 10 && r <= 90 && midSeed == 0) midSeed = s;
    }
    const int mid = FirstDraw(midSeed);
    struct Case {
        int filter;
        uint64_t seed;
        const char* expected;
    };
    // The limit itself is let in: with a draw of 40, filter 40 joins A and filter 39 stays
    // outside. Filter 0 therefore still admits a draw of 0.
    for (const Case& c : {Case{0, zeroSeed, "A"}, Case{0, midSeed, "none"}, Case{mid, midSeed, "A"},
                          Case{mid - 1, midSeed, "none"}, Case{100, midSeed, "A"}, Case{99, zeroSeed, "A"}}) {
        // A device holds on to its first assignment, so each row needs a new one.
        ForgetDevice();
        startSeed = c.seed;
        ABTest_Script& ab = StartAndFetch(Document(c.filter, TwoCases(1, 1)));
        EXPECT_EQ(ab.caseName, c.expected) << "filter " << c.filter << " draw " << FirstDraw(c.seed);
        // Staying outside is an assignment as well; "none" is stored and not drawn again.
        EXPECT_TRUE(ab.IsAssigned());
        // Outside the test the device still takes the server's defaults.
        EXPECT_EQ(ab.GetAsInt("bonusTime"), std::string(c.expected) == "A" ? 45 : 35);
    }
}

TEST_F(ABTestTest, TheDrawFollowsTheWeights) {
    struct Case {
        ordered_json cases;
        const char* expected;
    };
    // A weight of 0 or below never wins: with -3 and 2 the draw goes to B. When no weight is left,
    // or no case exists, the device stays outside. A case that is itself called "none" counts as
    // outside too, even with weight 5, so its bonusTime of 60 must not appear.
    const Case cases[] = {
        {TwoCases(1, 1), "A"},  // the first case wins a draw more than its weight
        {TwoCases(0, 5), "B"},
        {TwoCases(-3, 2), "B"},
        {TwoCases(0, 0), "none"},
        {ordered_json{{"none", {{"panel_size", 5}, {"bonusTime", 60}}}}, "none"},
        {ordered_json::object(), "none"},
    };
    // Several seeds, because these results must follow from the weights and not from a lucky draw.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        for (const Case& c : cases) {
            ForgetDevice();
            log.Clear();
            startSeed = seed;
            ABTest_Script& ab = StartAndFetch(Document(100, c.cases));
            EXPECT_EQ(ab.caseName, c.expected) << c.cases.dump();
            // Turned into a std::string, since == between two char pointers would compare
            // addresses and not letters.
            if (std::string(c.expected) == "none") {
                EXPECT_FALSE(log.ContainsPrefix("JoinPanel")) << c.cases.dump();
                EXPECT_EQ(ab.GetAsInt("bonusTime"), 35) << c.cases.dump();  // defaults, no case values
            }
        }
    }
}

TEST_F(ABTestTest, AForcedCaseIsJoinedWhateverTheDrawAndTheFilter) {
    struct Case {
        int filter;
        const char* forced;
        const char* expected;
        int bonusTime;
    };
    // TwoCases: bonusTime 45 in A and 50 in B; weights 1 and 1 always draw A. A forced case that the
    // document lacks leaves the draw's.
    for (const Case& c :
         {Case{100, "B", "B", 50}, Case{0, "B", "B", 50}, Case{100, "A", "A", 45}, Case{100, "C", "A", 45}}) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            ForgetDevice();
            startSeed = seed;
            StartAndFetch(Document(c.filter, TwoCases(1, 1)));
            // The yardstick: the number that follows an ordinary start with this seed. The range
            // is wide, so two different sequences will hardly agree by chance.
            const int nextUnforced = Random::Range(0, 1 << 30);

            ForgetDevice();
            log.Clear();
            startSeed = seed;
            ABTest_Script& ab = StartAndFetch(Document(c.filter, TwoCases(1, 1)), {.forcedCase = c.forced});
            EXPECT_EQ(ab.caseName, c.expected) << "forced " << c.forced << " seed " << seed;
            EXPECT_EQ(ab.GetAsInt("bonusTime"), c.bonusTime) << "forced " << c.forced;
            // Checks both directions at once: the line has to be there for C and must be absent
            // for A and B.
            EXPECT_EQ(
                log.Contains("The forced case C is not in the document; the device takes the drawn one (A)"),
                std::string(c.forced) == "C");
            // The draws are made as for any device, so arms of one seed go on with the same numbers.
            EXPECT_EQ(Random::Range(0, 1 << 30), nextUnforced) << "forced " << c.forced << " seed " << seed;
        }
    }
}

TEST_F(ABTestTest, ADeviceWhoseCaseIsRemovedStaysOutsideForGood) {
    ASSERT_EQ(StartAndFetch(Document(100, TwoCases(1, 1))).caseName, "A");

    ordered_json withoutA =
        Document(100, {{"B", {{"panel_size", 1}, {"bonusTime", 50}}}}, {{"findOneTime", 40}});
    // The stored case is no longer in the document, so the device leaves the test and takes the
    // defaults: 35 for bonusTime, and 40 where 25 was kept before.
    ABTest_Script& second = StartAndFetch(withoutA);
    EXPECT_EQ(second.caseName, "none");
    EXPECT_EQ(second.GetAsInt("bonusTime"), 35);
    EXPECT_EQ(second.GetAsInt("findOneTime"), 40);
    // This stored "none" is what keeps the device outside at the third start.
    EXPECT_EQ(ABTestData::FromBytes(CacheBytes())->caseName, "none");

    // A is back and filter 100 would admit the device, yet no new draw is made. Unlike a joined
    // device, one outside follows the served defaults, so 40 becomes 41.
    ABTest_Script& third = StartAndFetch(Document(100, TwoCases(1, 1), {{"findOneTime", 41}}));
    EXPECT_EQ(third.caseName, "none");
    EXPECT_EQ(third.GetAsInt("bonusTime"), 35);
    EXPECT_EQ(third.GetAsInt("findOneTime"), 41);  // the current defaults at every start
}

TEST_F(ABTestTest, NoServerOnAFirstStartKeepsTheDeviceOutsideForGood) {
    Authoring refused;
    refused.url = LocalHttpServer::RefusingUrl();
    ABTest_Script& first = Start(refused);
    ASSERT_TRUE(FramesUntilFetchEnds());
    // fetched is also true after a refused connection. It tells that the client is done asking,
    // not that a document arrived.
    EXPECT_TRUE(first.fetched);
    EXPECT_EQ(first.caseName, "none");
    EXPECT_TRUE(first.IsAssigned());
    EXPECT_EQ(first.GetAsInt("bonusTime"), 30);  // authored
    const auto cache = ABTestData::FromBytes(CacheBytes());
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->caseName, "none");
    EXPECT_TRUE(cache->setABTest);

    // The failed first start was stored as an assignment, so a good document now brings its
    // defaults, 35, but no case.
    ABTest_Script& later = StartAndFetch(Document(100, TwoCases(1, 1)));
    EXPECT_EQ(later.caseName, "none");
    EXPECT_EQ(later.GetAsInt("bonusTime"), 35);
    EXPECT_FALSE(log.ContainsPrefix("JoinPanel"));
}

TEST_F(ABTestTest, AnAssignedDeviceWithoutAValidDocumentReloadsItsCache) {
    ASSERT_EQ(StartAndFetch(Document(100, TwoCases(1, 1))).caseName, "A");
    // Three ways to have no valid document: a 404, a 200 whose JSON lacks "ABtests", and a 500
    // with a body that would pass by itself. Neither the 1 nor the 2 in them may replace the
    // cached 45.
    for (const auto& [status, body] :
         {std::pair{404, std::string("<html>gone</html>")},
          std::pair{200, std::string(R"({"DefaultValue":{"bonusTime":1}})")},
          std::pair{500, Document(100, TwoCases(1, 1), {{"bonusTime", 2}}).dump()}}) {
        // Answered directly, because Serve sends status 200 with whatever document it is given.
        server.Respond(status, body);
        ABTest_Script& ab = Start();
        ASSERT_TRUE(FramesUntilFetchEnds());
        EXPECT_TRUE(ab.fetched) << body;
        EXPECT_EQ(ab.caseName, "A") << body;
        EXPECT_EQ(ab.GetAsInt("bonusTime"), 45) << body;
    }
}

TEST_F(ABTestTest, ASilentServerEndsTheFetchAfterTheTimeOutWhileFramesGoOn) {
    server.SetMode(LocalHttpServer::Mode::Silent);
    ABTest_Script& ab = Start();
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    auto nextFrame = begin;
    double longestFrame = 0;
    int frames = 0;
    // The second condition ends the loop if the routine hangs; the ASSERT after the loop then
    // reports it.
    while (ab.IsRoutineRunning("CheckWebJSon") && Clock::now() - begin < std::chrono::seconds(20)) {
        const auto t0 = Clock::now();
        engine->Frame(1.0f / 60.0f);
        // Measures the frame alone. The sleep that keeps the pace comes after it.
        longestFrame = std::max(longestFrame, std::chrono::duration<double>(Clock::now() - t0).count());
        ++frames;
        // Counted on from the planned time and not from now, so a late frame does not push back
        // the ones after it.
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
    }
    const double waited = std::chrono::duration<double>(Clock::now() - begin).count();
    ASSERT_FALSE(ab.IsRoutineRunning("CheckWebJSon"));
    EXPECT_GE(waited, 4.9);
    // At 60 frames a second, 4.9 s hold about 294 frames. 200 leaves room for a slow machine and
    // still shows that the game kept running.
    EXPECT_GT(frames, 200);
    EXPECT_LT(longestFrame, 1.0);  // no frame waited on the network
    EXPECT_TRUE(ab.fetched);
    // A time-out ends like a refused connection: the device is put outside the test.
    EXPECT_EQ(ab.caseName, "none");
}

TEST_F(ABTestTest, UnreadableBodiesChangeNothing) {
    // deep is balanced, well-formed JSON, so it must be turned down for its depth alone. A reader
    // that calls itself for each bracket could run out of stack on it. deepObject opens braces
    // without keys and never closes them.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObject = "{\"ABtests\":" + std::string(100000, '{');
    for (const std::string& body : {std::string("{not json"), std::string(""), deep, deepObject}) {
        ForgetDevice();
        server.Respond(200, body);
        ABTest_Script& ab = Start();
        // Start-up has already run here, so a later difference could come from the fetch alone.
        const auto before = CacheBytes();
        ASSERT_TRUE(FramesUntilFetchEnds());
        // Here an answer came but could not be read. Unlike a refused connection, this leaves
        // fetched false and the device unassigned, so a readable document can still place it in a
        // case.
        EXPECT_FALSE(ab.fetched);
        EXPECT_FALSE(ab.IsAssigned());
        EXPECT_EQ(ab.caseName, "");
        EXPECT_EQ(ab.GetAsInt("bonusTime"), 30);
        EXPECT_EQ(CacheBytes(), before);
        EXPECT_TRUE(log.ContainsPrefix("The configuration document cannot be parsed: "));
    }
}

TEST_F(ABTestTest, ABodyOverTheCapIsNotAValidDocument) {
    std::string big = Document(100, TwoCases(1, 1)).dump();
    // JSON allows blanks after the value, so nothing but the length is wrong. Adding the cap's
    // full size to the document takes it over whatever the document's own length.
    big.append(HttpRequest::kDefaultMaxBody, ' ');  // valid JSON, too long
    server.Respond(200, big);
    ABTest_Script& ab = Start();
    ASSERT_TRUE(FramesUntilFetchEnds());
    // Handled as no document at all: the device is assigned "none", and bonusTime is the authored
    // 30, not the 35 of the defaults.
    EXPECT_TRUE(ab.fetched);
    EXPECT_EQ(ab.caseName, "none");
    EXPECT_EQ(ab.GetAsInt("bonusTime"), 30);
}

TEST_F(ABTestTest, TypedReadsOfOddValues) {
    Authoring a;
    // Without a fetch no line from the network can mix with the log lines counted below.
    a.isEnable = false;
    // Each text tries one edge of the typed reads. "half" is a float but no int, "big" is above
    // the 2147483647 a 32-bit int can hold, and "inf" is a word that many number readers accept.
    // The blanks in " x " must survive a read as text.
    a.elements = {{"upper", "TRUE"},      {"mixed", "tRuE"}, {"yes", "yes"}, {"no", "false"},
                  {"half", "3.5"},        {"neg", "-42"},    {"plus", "+7"}, {"text", " x "},
                  {"big", "99999999999"}, {"inf", "inf"}};
    ABTest_Script& ab = Start(a);
    log.Clear();
    EXPECT_TRUE(ab.GetAsBool("upper"));
    EXPECT_TRUE(ab.GetAsBool("mixed"));
    EXPECT_FALSE(ab.GetAsBool("no"));
    EXPECT_EQ(ab.GetAsInt("neg"), -42);
    EXPECT_EQ(ab.GetAsInt("plus"), 7);
    EXPECT_FLOAT_EQ(ab.GetAsFloat("half"), 3.5f);
    EXPECT_FLOAT_EQ(ab.GetAsFloat("neg"), -42.0f);
    EXPECT_EQ(ab.GetAsString("text"), " x ");
    EXPECT_TRUE(log.lines().empty());

    struct Warned {
        // The read carries its own check of the returned value, so the loop is left with the log.
        std::function<void()> read;
        const char* line;
    };
    const Warned warned[] = {
        {[&] { EXPECT_FALSE(ab.GetAsBool("yes")); }, "(yes : yes) => The Json format is not correct."},
        {[&] { EXPECT_EQ(ab.GetAsInt("half"), 0); }, "(half : 3.5) => The Json format is not correct."},
        {[&] { EXPECT_EQ(ab.GetAsInt("big"), 0); }, "(big : 99999999999) => The Json format is not correct."},
        {[&] { EXPECT_EQ(ab.GetAsFloat("inf"), 0); }, "(inf : inf) => The Json format is not correct."},
        {[&] { EXPECT_EQ(ab.GetAsFloat("text"), 0); }, "(text :  x ) => The Json format is not correct."},
    };
    for (const Warned& w : warned) {
        log.Clear();
        w.read();
        ASSERT_EQ(log.lines().size(), 1u) << w.line;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.lines()[0].text, w.line);
    }

    log.Clear();
    // A missing key gives the empty value of its type: false, 0, 0 and "". It is logged as an
    // error, whereas a text that cannot be converted is a warning.
    EXPECT_FALSE(ab.GetAsBool("missing"));
    EXPECT_EQ(ab.GetAsInt("missing"), 0);
    EXPECT_EQ(ab.GetAsFloat("missing"), 0);
    EXPECT_EQ(ab.GetAsString("missing"), "");
    ASSERT_EQ(log.lines().size(), 4u);
    for (const LogLine& line : log.lines()) {
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_EQ(line.text, "There is no Key(missing) in the Dictionary. Wrong input Or Forget to add!");
    }
}

TEST_F(ABTestTest, DocumentValuesAreStoredAsText) {
    Authoring a;
    // The keys must be authored, or the document's values would be left out. Their texts start
    // empty, so what is read later came from the document.
    a.elements = {{"i", ""}, {"f", ""}, {"whole", ""}, {"b", ""}, {"s", ""}};
    // 20.0 has to be stored as "20": with a decimal point the whole-number read at the end would
    // fail, as it does for "3.5". No case is served, so these values arrive as defaults.
    ordered_json doc = Document(0, ordered_json::object(),
                                {{"i", 12}, {"f", 0.25}, {"whole", 20.0}, {"b", false}, {"s", "Some Text"}});
    ABTest_Script& ab = StartAndFetch(doc, a);
    EXPECT_EQ(ab.GetAsString("i"), "12");
    EXPECT_EQ(ab.GetAsString("f"), "0.25");
    EXPECT_EQ(ab.GetAsString("whole"), "20");
    EXPECT_EQ(ab.GetAsString("b"), "false");
    EXPECT_EQ(ab.GetAsString("s"), "Some Text");
    EXPECT_EQ(ab.GetAsInt("whole"), 20);
}

TEST_F(ABTestTest, ResetThenAValidDocumentAssignsTheDeviceAnew) {
    ASSERT_EQ(StartAndFetch(Document(100, TwoCases(1, 1))).caseName, "A");
    // With weights 0 and 1 only B can be drawn, so B proves a new draw. It is served before the
    // reset, because the reset starts the fetch itself.
    Serve(Document(100, TwoCases(0, 1)));
    log.Clear();
    script->ResetABTest();
    EXPECT_TRUE(log.Contains("File Removed! ABTest is reset now!"));
    EXPECT_EQ(script->caseName, "");
    EXPECT_FALSE(script->IsAssigned());
    // The cache is already there again, written without the assigned mark. A game that ended now
    // would start next time as a device still to be drawn.
    EXPECT_FALSE(ABTestData::FromBytes(CacheBytes())->setABTest);
    ASSERT_TRUE(FramesUntilFetchEnds());
    EXPECT_EQ(script->caseName, "B");
    EXPECT_TRUE(log.Contains("JoinPanel : - Panel : B"));
    EXPECT_EQ(script->GetAsInt("bonusTime"), 50);
    EXPECT_EQ(ABTestData::FromBytes(CacheBytes())->caseName, "B");

    ForgetDevice();
    // ForgetDevice removed the file, but a start writes one even with the fetch off, so this reset
    // has something to delete.
    Start(Authoring{.isEnable = false});
    log.Clear();
    script->ResetABTest();
    EXPECT_TRUE(log.Contains("File Removed! ABTest is reset now!"));
    // Now there is no file. The reset has nothing to remove and must say so with its other line.
    DataFolder::Delete("/ABTest.dat");
    log.Clear();
    script->ResetABTest();
    EXPECT_TRUE(log.Contains("ABTest is ready!!!"));
}

// A folder that refuses the delete must not hear "File Removed!": the old case would be back next start.
TEST_F(ABTestTest, AResetWhoseDeleteFailsSaysSo) {
    ASSERT_EQ(StartAndFetch(Document(100, TwoCases(1, 1))).caseName, "A");
    log.Clear();
    DataFolder::SimulateReadOnly(true);
    // The result is kept and checked later, so that the folder can be written again before a check
    // runs. The setting belongs to DataFolder as a whole, not to this fixture.
    const bool reset = script->ResetABTest();
    DataFolder::SimulateReadOnly(false);
    EXPECT_FALSE(reset);
    EXPECT_FALSE(log.Contains("File Removed! ABTest is reset now!"));
    EXPECT_TRUE(log.Contains("File not removed! " + DataFolder::PathOf("/ABTest.dat") +
                             " could not be deleted; ABTest is not reset"));
    EXPECT_EQ(ABTestData::FromBytes(CacheBytes())->caseName, "A") << "the cache on disk still holds it";
}

TEST_F(ABTestTest, DisabledUsesTheAuthoredValuesOverlaidWithTheCache) {
    ASSERT_EQ(StartAndFetch(Document(100, TwoCases(1, 1))).caseName, "A");
    // Taken after the first start's fetch, so an equal number later means that no further request
    // was made.
    const int requests = server.requestCount();

    Authoring disabled;
    disabled.isEnable = false;
    disabled.elements = TestElements();
    // Positions follow TestElements. Taking out 5 before the append leaves findOneTime at 4 for
    // the line below.
    disabled.elements.erase(disabled.elements.begin() + 5);  // "keyChest" no longer authored
    disabled.elements.push_back({"dailyTask", "true"});      // newly authored
    disabled.elements[4].value = "22";                       // "findOneTime": the cache wins
    ABTest_Script& ab = Start(disabled);
    Engine& e = *engine;
    // Gives a fetch that was started by mistake the time to show up in the request count.
    e.RunFrames(30);
    EXPECT_FALSE(ab.fetched);
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_EQ(ab.caseName, "A");
    EXPECT_EQ(ab.GetAsInt("bonusTime"), 45);
    EXPECT_EQ(ab.GetAsInt("findOneTime"), 25);
    EXPECT_TRUE(ab.GetAsBool("dailyTask"));

    const auto cache = ABTestData::FromBytes(CacheBytes());
    ASSERT_TRUE(cache);
    // The cache is written anew in the shape of the authored list: a key no longer authored drops
    // out, and a new one comes in with its authored value.
    EXPECT_FALSE(cache->abTestVariables.ContainsKey("keyChest"));
    ASSERT_TRUE(cache->abTestVariables.Find("dailyTask"));
    EXPECT_EQ(*cache->abTestVariables.Find("dailyTask"), "true");
}

TEST_F(ABTestTest, LocalVariablesReplaceTheCacheAndSkipTheFetch) {
    ASSERT_EQ(StartAndFetch(Document(100, TwoCases(1, 1))).caseName, "A");
    const int requests = server.requestCount();
    Authoring local;
    local.useLocalVariables = true;
    ABTest_Script& ab = Start(local);
    // With local variables the client counts as done right at start-up, without a request.
    EXPECT_TRUE(ab.fetched);
    EXPECT_FALSE(ab.IsRoutineRunning("CheckWebJSon"));
    // The authored 30 wins over the cached 45, while the case name still comes from the cache.
    EXPECT_EQ(ab.GetAsInt("bonusTime"), 30);
    EXPECT_EQ(ab.caseName, "A");
    engine->RunFrames(10);
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(ABTestTest, TestBuildsFetchTheTestUrl) {
    Serve(Document(100, TwoCases(1, 1)));
    Authoring a;
    a.isInTest = true;
    Start(a);
    script->url_Android_Release = "unused";  // start-up has already chosen
    ASSERT_TRUE(FramesUntilFetchEnds());
    // Both URLs pointed to the same server at the start, so the log line is what tells which one
    // was taken.
    EXPECT_TRUE(log.Contains("ANdroid_Test-Build"));
    EXPECT_EQ(script->caseName, "A");
}

TEST_F(ABTestTest, SetHarcodedDefaultsReappliesTheFetchedDefaults) {
    ABTest_Script& ab = Start(Authoring{.isEnable = false});
    ab.SetHarcodedDefaults();  // no document yet: nothing
    EXPECT_EQ(ab.GetAsInt("bonusTime"), 30);

    ForgetDevice();
    ABTest_Script& joined = StartAndFetch(Document(100, TwoCases(1, 1)));
    ASSERT_EQ(joined.GetAsInt("bonusTime"), 45);
    // The call lays the defaults over the joined case's values, so a device in A reads 35
    // afterwards and no longer 45.
    joined.SetHarcodedDefaults();
    EXPECT_EQ(joined.GetAsInt("bonusTime"), 35);
}

TEST_F(ABTestTest, OneInstanceSurvivesSceneLoads) {
    ABTest_Script& first = Start(Authoring{.isEnable = false});
    EXPECT_EQ(ABTest_Script::_Instance.get(), &first);
    // This scene brings a client of its own, as a scene does when it is loaded again. The newcomer
    // has to give way to the one that is already there.
    engine->scenes().Register(0, "Loading", [](World& w) {
        GameObject* go = w.CreateGameObject("ABTest again");
        go->AddComponent<ABTest_Script>()->isEnable = false;
    });
    engine->scenes().LoadScene(0);
    // Frames are needed for the load, and for the removal of the second object, to take place.
    engine->RunFrames(3);
    EXPECT_EQ(ABTest_Script::_Instance.get(), &first);
    EXPECT_EQ(engine->world().FindObjectsOfType<ABTest_Script>().size(), 1u);
    // The whole object has to go, not just its script.
    EXPECT_EQ(engine->world().Find("ABTest again"), nullptr);
    engine.reset();
    // The static reference must not outlive the engine, or the next engine in this process would
    // take the old client for a living one.
    EXPECT_FALSE(ABTest_Script::_Instance);
}

TEST_F(ABTestTest, AnUnreadableCacheStartsTheDeviceAfresh) {
    // Written before the first start, so start-up meets a file it cannot decode. The device must
    // count as new, join A and replace the file with a readable one.
    ASSERT_TRUE(DataFolder::WriteAtomic("/ABTest.dat", std::string("garbage")));
    ABTest_Script& ab = StartAndFetch(Document(100, TwoCases(1, 1)));
    EXPECT_TRUE(log.ContainsPrefix("The configuration cache /ABTest.dat cannot be read"));
    EXPECT_EQ(ab.caseName, "A");
    EXPECT_TRUE(ABTestData::FromBytes(CacheBytes()));
}
}  // namespace

namespace {
TEST_F(ABTestTest, EndingTheGameMidFetchCancelsTheRequest) {
    server.SetMode(LocalHttpServer::Mode::Silent);
    Start();
    // The silent server keeps the routine waiting, so these frames leave the request open.
    engine->RunFrames(3);
    ASSERT_TRUE(script->IsRoutineRunning("CheckWebJSon"));
    const auto before = CacheBytes();
    engine.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A time-out would store "none" and put the device outside for good. Closing the game must not
    // be taken for one, so the file has to stay as it was, also after the short wait for a late
    // answer.
    EXPECT_EQ(CacheBytes(), before);
    EXPECT_FALSE(ABTest_Script::_Instance);
}
}  // namespace

namespace {
TEST(ConfigKeyRuleTest, NumbersInsideTheRangeAndBooleansOfAnyCase) {
    const ConfigKeyRule timer{"bonusTime", ConfigKind::Float, 5, 600};
    const ConfigKeyRule level{"interstitialMinLevel", ConfigKind::Int, 1, 1000};
    const ConfigKeyRule flag{"keyChest", ConfigKind::Bool};
    // Both ends of a range belong to it: 5 and 600 pass, 4.99 and 600.01 do not. NaN needs a
    // refusal of its own, since a comparison with either bound is false. A whole number has to be
    // written in digits, so "1e3" fails although it equals 1000, and " 30" fails for its blank.
    // Booleans take any case of the letters, but not 1 or 0.
    const struct {
        const ConfigKeyRule& rule;
        const char* value;
        bool accepted;
    } cases[] = {
        {timer, "5", true},      {timer, "600", true},   {timer, "5.5", true},     {timer, "4.99", false},
        {timer, "4", false},     {timer, "601", false},  {timer, "600.01", false}, {timer, "1e30", false},
        {timer, "-1", false},    {timer, "NaN", false},  {timer, "nan", false},    {timer, "inf", false},
        {timer, "abc", false},   {timer, "true", false}, {timer, "", false},       {timer, " 30", false},
        {level, "1", true},      {level, "1000", true},  {level, "0", false},      {level, "1001", false},
        {level, "-1", false},    {level, "2.5", false},  {level, "1e3", false},    {level, "1e30", false},
        {level, "false", false}, {flag, "true", true},   {flag, "FALSE", true},    {flag, "tRuE", true},
        {flag, "1", false},      {flag, "0", false},     {flag, "yes", false},     {flag, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule.Accepts(c.value), c.accepted) << c.rule.key << " " << c.value;
    EXPECT_EQ(timer.Describe(), "a number from 5 to 600");
    EXPECT_EQ(level.Describe(), "a whole number from 1 to 1000");
    EXPECT_EQ(flag.Describe(), "true or false");
}

// The warnings about `key`'s values, whatever the value.
int WarningsAbout(const LogCapture& log, const std::string& key) {
    int n = 0;
    // rfind with position 0 matches at the start of the line and nowhere else. The " = " after the
    // key keeps a longer key with the same beginning out of the count.
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Warning &&
            line.text.rfind("The configuration value " + key + " = ", 0) == 0)
            ++n;
    return n;
}

// Every layer of the document is out of its rule: the defaults one way, the case another.
TEST_F(ABTestTest, AHostileDocumentKeepsTheAuthoredValuesWithOneWarningPerKey) {
    // Numbers just past the edge, such as 3601 and 601, stand beside values of the wrong kind,
    // such as a 1 for a boolean.
    const ordered_json cases = {{"A",
                                 {{"panel_size", 1},
                                  {"interstitialEnable", 1},
                                  {"interstitialDelay", 3601},
                                  {"juiceLevel", "yes"},
                                  {"bonusTime", 1e30},
                                  {"findOneTime", 601},
                                  {"keyChest", "NaN"}}}};
    // The same six keys are wrong here as well, so once the case is refused there is no good
    // default to fall back on, and just the authored value remains.
    const ordered_json defaults = {
        {"interstitialEnable", "abc"}, {"interstitialDelay", -1}, {"juiceLevel", 0}, {"bonusTime", 4},
        {"findOneTime", "NaN"},        {"keyChest", 2.5}};
    // The rules have to be handed over, as a start without them takes any text for any key.
    ABTest_Script& ab = StartAndFetch(Document(100, cases, defaults), Authoring{.rules = TestRules()});
    ASSERT_EQ(ab.caseName, "A");
    for (const DictionaryElements& authored : TestElements()) {
        EXPECT_EQ(ab.GetAsString(authored.key), authored.value) << authored.key;
        EXPECT_EQ(WarningsAbout(log, authored.key), 1) << authored.key;
    }
    // Two layers were refused but one warning is logged. It names the value from the defaults, 4,
    // and not the case's 1e30.
    EXPECT_TRUE(
        log.Contains("The configuration value bonusTime = 4 is not a number from 5 to 600; the "
                     "authored 30 is kept"));
    EXPECT_TRUE(
        log.Contains("The configuration value juiceLevel = 0 is not true or false; the authored "
                     "false is kept"));
    EXPECT_TRUE(ab.GetAsBool("interstitialEnable"));
    EXPECT_FLOAT_EQ(ab.GetAsFloat("bonusTime"), 30);
    EXPECT_EQ(ab.androidElements[3].value, "30") << "the kept value is what the authored list holds too";

    // The cache took only good values: the next start has nothing to warn about.
    const auto cache = ABTestData::FromBytes(CacheBytes());
    ASSERT_TRUE(cache);
    EXPECT_EQ(*cache->abTestVariables.Find("bonusTime"), "30");
    log.Clear();
    // With the fetch off this start reads the cache alone, so a bad value stored earlier would
    // bring a warning now.
    ABTest_Script& again = Start(Authoring{.isEnable = false, .rules = TestRules()});
    EXPECT_EQ(again.GetAsString("findOneTime"), "20");
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

// A cache written by an older build, or by hand, is as untrusted as the document it came from.
TEST_F(ABTestTest, AHostileCacheKeepsTheAuthoredValuesWithOneWarningPerKey) {
    nrbf::Dictionary<std::string, std::string> cached;
    // juiceLevel is the one good entry. It is authored as false, so reading true proves that the
    // cache is still used for the values that pass.
    for (const auto& [key, value] : {std::pair{"interstitialEnable", "maybe"},
                                     {"interstitialDelay", "-5"},
                                     {"juiceLevel", "true"},
                                     {"bonusTime", "1e30"},
                                     {"findOneTime", "-1"},
                                     {"keyChest", "99"}})
        cached.Add(key, value);
    // Written straight to the file, past the rules that the script applies to what it stores.
    ASSERT_TRUE(DataFolder::WriteAtomic("/ABTest.dat", ABTestData::ToBytes("A", true, cached)));
    ABTest_Script& ab = Start(Authoring{.isEnable = false, .rules = TestRules()});
    EXPECT_TRUE(ab.GetAsBool("juiceLevel")) << "a good cached value is taken";
    EXPECT_TRUE(ab.GetAsBool("keyChest"));
    EXPECT_FLOAT_EQ(ab.GetAsFloat("bonusTime"), 30);
    EXPECT_FLOAT_EQ(ab.GetAsFloat("findOneTime"), 20);
    EXPECT_FLOAT_EQ(ab.GetAsFloat("interstitialDelay"), 60);
    for (const char* key :
         {"interstitialEnable", "interstitialDelay", "bonusTime", "findOneTime", "keyChest"})
        EXPECT_EQ(WarningsAbout(log, key), 1) << key;
    EXPECT_EQ(WarningsAbout(log, "juiceLevel"), 0);
    EXPECT_TRUE(
        log.Contains("The configuration value bonusTime = 1e30 is not a number from 5 to 600; the "
                     "authored 30 is kept"));
    // The start also mends the file: 30 now stands where 1e30 was, so the bad value is not met
    // again at the next start.
    EXPECT_EQ(*ABTestData::FromBytes(CacheBytes())->abTestVariables.Find("bonusTime"), "30");
}
}  // namespace
