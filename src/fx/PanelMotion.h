#pragma once
// A panel that opens and closes with motion instead of a jump. On enabling, the whole panel fades in
// (its dim included) while its body grows from `startScale` with a back-out overshoot. On disabling — the
// panel is inactive at once, as the game's logic expects — a drawn copy of it (pictures and texts only, no
// controls) takes its place, fades and shrinks away, and is destroyed. The copy is made only where
// something draws: headless runs show nothing and so copy nothing.

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CanvasGroup;
class Transform;
class World;

class PanelMotion : public Component {
public:
    // The part that grows and shrinks (a dialog's card); the dim around it only fades. Null: nothing scales.
    Ref<Transform> body;
    float startScale = 0.8f;
    float openTime = 0.32f;
    float fadeTime = 0.16f;
    float closeTime = 0.18f;
    float endScale = 0.86f;

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    // Seconds until the panels closing now have faded away; 0 when none is.
    static float ClosingSeconds(const World& world);
    // Whether a closing copy is made; by default (nullopt) only while a renderer draws. A set choice
    // lasts until the next Engine starts.
    static void SetCopiesMade(std::optional<bool> made);
    static bool CopiesMade();

private:
    void MakeClosingCopy();
    std::vector<Ref<CanvasGroup>> closing_;
};
