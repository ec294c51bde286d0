// The autoplay bot answers the questions a panel asks, as a player does, so a long run never stands still.
#include <gtest/gtest.h>

#include "BotSceneTest.h"
#include "platform/core/GameObject.h"
#include "screens/WindowManager.h"

namespace {

using BotQuestion = BotSceneTest;

TEST_F(BotQuestion, TheBotAnswersTheReminderQuestion) {
    GameMaster::notifAsked = false;
    LoadWithBot(2, 7);
    WindowManager* wm = WindowManager::_Instance.get();
    ASSERT_TRUE(wm);
    wm->ShowNotifPanel();
    ASSERT_TRUE(wm->notifPanel->activeInHierarchy());
    Seconds(3);
    EXPECT_FALSE(wm->notifPanel->activeInHierarchy()) << "the reminder question is still open";
    EXPECT_TRUE(GameMaster::notifAsked);
}

}  // namespace
