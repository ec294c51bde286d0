// The staged level end shows what a real one shows: the payout the level's boxes earned as they left, on
// seeds where the developer's fill is quick and on seeds where the boxes' kinds are slow to pour.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/run/ScreenStager.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "screens/CompletePanel.h"
#include "state/GameSceneTest.h"

namespace {
class StagedLevelEnd : public GameSceneTest, public ::testing::WithParamInterface<unsigned> {};
}  // namespace

TEST_P(StagedLevelEnd, ThePanelPaysWhatTheLevelsBoxesEarned) {
    auto stager = std::make_unique<ScreenStager>("complete", false);
    engine->SetInputHook([&] { stager->Tick(); });
    Random::InitState(GetParam());
    StartGameMaster();
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene("Game_Invert");
    for (int i = 0; i < 60 * 120 && !stager->ready(); ++i) Frames(1);
    engine->SetInputHook(nullptr);
    ASSERT_TRUE(windows()->levelCompletePanel->activeInHierarchy()) << "the panel never opened";
    const auto* panel = windows()->levelCompletePanel->GetComponent<CompletePanel>();
    // Every box that left paid at least one coin; the grid holds the boxes that left.
    EXPECT_FALSE(level()->containers.empty());
    EXPECT_GT(panel->payout(), 0);
    EXPECT_EQ(panel->payout(), GameMaster::sessionCoin);
    EXPECT_EQ(panel->monetTxt->text, GameMaster::GetDollarSign() + std::to_string(panel->payout()));
}

// On seed 4 the developer's fill once ended the staged level before any box had left: a payout of nothing.
INSTANTIATE_TEST_SUITE_P(Seeds, StagedLevelEnd, ::testing::Values(1u, 4u, 5u));
