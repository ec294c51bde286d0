/*
 * Checks that a GridLayoutGroup sizes its active children and places them in rows.
 */
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "UiFixture.h"
#include "platform/ui/GridLayoutGroup.h"

using GridLayout = UiTest;

TEST_F(GridLayout, ActiveChildrenFillRowsFromTheTopLeftAroundTheCentre) {
    MakeCanvas(1080, 1920);
    RectTransform* holder = Rect("Holder", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 800});
    auto* grid = holder->gameObject->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 100};
    grid->spacing = {10, 20};
    grid->columns = 3;
    RectTransform* cells[5];
    for (int i = 0; i < 5; ++i) cells[i] = Rect("Cell", holder, {0, 0}, {0, 0}, {1, 1});
    cells[1]->gameObject->SetActive(false);
    Frames(1);
    // Cells 200 wide with gaps of 10 have centres 210 apart, and rows step by 100 + 20, so two
    // rows sit at 60 and -60. The inactive cell takes no slot, which moves cells[2] to the middle
    // column.
    ExpectNear(cells[0]->anchoredPosition(), {-210, 60});
    ExpectNear(cells[2]->anchoredPosition(), {0, 60});
    ExpectNear(cells[3]->anchoredPosition(), {210, 60});
    ExpectNear(cells[4]->anchoredPosition(), {-210, -60});
    ExpectNear(cells[4]->sizeDelta(), {200, 100});
    ExpectNear(cells[4]->anchorMin(), {0.5f, 0.5f});
}
