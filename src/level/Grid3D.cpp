/*
 * Places the children from scratch at each SetPosition call, so it has to be called again after
 * children are added or removed.
 */
#include "level/Grid3D.h"

#include <cassert>

#include "platform/core/Transform.h"

void Grid3D::SetPosition() {
    assert(fixColumn >= 1 && "Grid3D needs at least one column");
    childs.clear();
    if (transform->childCount() == 0) return;
    for (Transform* child : transform->children()) childs.emplace_back(child);
    const int n = static_cast<int>(childs.size());
    // A row shorter than fixColumn is centred on its real width.
    const int c = fixColumn < n ? fixColumn : n;
    const float offX = (sizeX / 2 + spaceX / 2) * static_cast<float>(c - 1);
    // (n - 1) / c is the last row's index: 7 children in 5 columns give 1, so with sizes and gaps
    // of 1 the rows sit at y -1 and 1.
    const float offY = (sizeY / 2 + spaceY / 2) * static_cast<float>((n - 1) / c);
    for (int i = 0; i < n; ++i) {
        const int row = i / c;
        const int column = i % c;
        childs[static_cast<size_t>(i)]->SetLocalPosition(
            {(sizeX + spaceX) * static_cast<float>(column) - offX,
             (sizeY + spaceY) * static_cast<float>(row) - offY, 0});
    }
}
