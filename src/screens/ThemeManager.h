#pragma once
// Holds the colour themes and applies the current one to the four shared materials of the play area,
// so every object drawn with them changes at once. Theme 0 is always owned.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "screens/ThemeClass.h"

class Material;

class ThemeManager : public Component {
public:
    static inline Ref<ThemeManager> _Instance;

    std::shared_ptr<Material> plateMat;
    std::shared_ptr<Material> floorMat;
    std::shared_ptr<Material> railBodyMat;
    std::shared_ptr<Material> railMat;
    std::vector<ThemeClass> themes;
    int themeNum = 0;

    // Puts the saved theme choice right (see RepairOwned) and applies the current theme.
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // An index outside `themes` changes nothing.
    void SetTheme(int _num);
    void SetTheme();

    // A saved theme list may come from a damaged or hand-edited file: entries outside `themes` and
    // repeats are dropped (the first of each stays), theme 0 is put in front when it is missing, and a
    // current theme that is not owned falls back to 0. A sound list is left untouched, so an unchanged
    // save file stays byte for byte the same.
    static void RepairOwned(int themeCount);
};
