// Every test starts from the platform's clean slate, also one that makes no engine (a clock's, a log's)
// and whatever the tests before it in the same program set: so a test passes alone, in any order, and
// under --gtest_shuffle alike, and none undoes its own settings by hand.

#include <gtest/gtest.h>

#include "platform/loop/Context.h"

namespace {

class ContextReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Context::Reset(); }
};

// Before main: gtest's own main only runs what is listed by then.
const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContextReset);
    return true;
}();

}  // namespace
