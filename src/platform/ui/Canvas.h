#pragma once
// The root of a UI tree. It lays out its RectTransform to the screen (in canvas units, scaled by a
// CanvasScaler on the same object if there is one) and stands in front of its camera at planeDistance,
// turned and scaled so every element's world position is the point the camera sees where the element is
// drawn. Without a camera, world units are screen pixels. Put the Canvas on a root object. It lays itself
// out in the screen minus the bands the platform lays over it (see ScreenBands), unless it draws a band.
//
// Layout is refreshed in LateUpdate; the renderer and the event system also call UpdateLayout before they
// use it, so a camera moved late in the frame is still followed.

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/camera/ScreenBands.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Camera;
class Graphic;
class RectTransform;
class Transform;

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    // The camera the canvas stands in front of; null means the main camera.
    Ref<Camera> worldCamera;
    float planeDistance = 10.0f;
    // Canvases with a higher order are drawn later and hit first.
    int sortingOrder = 0;
    // Used when no CanvasScaler sits on the canvas object.
    float scaleFactorWithoutScaler = 1.0f;

    // False for what the platform itself lays over the game (an ad, the banner): it takes the whole screen.
    bool fitsBands = true;

    // Screen size when no camera is found (tests, headless tools).
    void SetScreenSize(int width, int height);
    // The part of the screen the canvas is laid out in, in pixels.
    ScreenRect screenArea() const;
    glm::vec2 screenSize() const { return screenArea().size; }
    float scaleFactor() const;
    Camera* camera() const;
    RectTransform* rectTransform() const;

    void UpdateLayout();

    // From an element's own space to this canvas's space (canvas units, origin at the canvas pivot).
    glm::mat4 ElementToCanvas(const Transform& element) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
    // An element's rectangle corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec2, 4> ScreenCorners(const RectTransform& element) const;

    // Active, enabled graphics of this canvas in draw order (hierarchy order, depth first; later on top).
    std::vector<Graphic*> Graphics() const;

    // The outermost canvas at or above a transform. A canvas inside another is laid out as a plain
    // element of the outer one, which draws and hit-tests its elements.
    static Canvas* Of(const Transform& element);
    bool isRoot() const;
    // The enabled root canvases of the current engine's scene in draw order (by sortingOrder, then
    // creation), active ones only.
    static std::vector<Canvas*> Roots();

    void Awake() override;
    void LateUpdate() override { UpdateLayout(); }

private:
    void Place(float factor, const ScreenRect& area);
    glm::vec2 fallbackScreen_{1080.0f, 1920.0f};
};
