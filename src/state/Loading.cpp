/*
 * Runs the start-up wait and the scene change as one routine, which then checks the load each
 * frame until done.
 */
#include "state/Loading.h"

#include "platform/core/SceneManager.h"

void Loading::Start() {
    LoadTheGame(nullptr);
}

void Loading::LoadTheGame(Object*) {
    StartRoutine("LoadingRoutine", LoadingRoutine());
}

Routine Loading::LoadingRoutine() {
    co_await Wait(kWaitSeconds);
    auto operation = SceneManager::Get().LoadSceneAsync("Game_Invert");
    while (!operation->isDone) co_await NextFrame();
}
