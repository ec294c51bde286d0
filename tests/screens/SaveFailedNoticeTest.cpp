// A save that cannot be written during play is shown to the player, once, instead of being lost unseen.
#include <gtest/gtest.h>

#include "platform/files/SaveWriter.h"
#include "platform/ui/Text.h"
#include "screens/SaveFailedNotice.h"
#include "state/GameSceneTest.h"

namespace {
class SaveFailedNoticeTest : public GameSceneTest {
protected:
    GameObject* Panel() {
        Transform* t = windows()->transform->Find("SaveFailedNotice/Panel");
        return t ? t->gameObject : nullptr;
    }
};
}  // namespace

TEST_F(SaveFailedNoticeTest, AFailedSaveShowsTheNoticeForAFewSecondsOnce) {
    LoadGameScene();
    ASSERT_NE(Panel(), nullptr);
    GameMaster::_Instance->Save();
    SaveWriter::Wait();
    Frames(2);
    EXPECT_FALSE(Panel()->activeSelf()) << "a save that lands says nothing";

    DataFolder::SimulateReadOnly(true);
    GameMaster::coin = 40;
    GameMaster::_Instance->Save();
    SaveWriter::Wait();  // the writer thread learns of the failure
    Frames(1);
    ASSERT_TRUE(Panel()->activeInHierarchy());
    EXPECT_EQ(Panel()->GetComponentInChildren<Text>()->text, "Your progress could not be saved");
    Seconds(2 * (SaveFailedNotice::kShowSeconds + 0.5));  // game time runs at twice real time
    EXPECT_FALSE(Panel()->activeSelf());

    GameMaster::_Instance->Save();
    SaveWriter::Wait();
    Frames(2);
    EXPECT_FALSE(Panel()->activeSelf()) << "once a session, not at every save";
}
