#pragma once
// A perspective camera on its object's transform, looking along its forward (+z local) axis.
// Screen coordinates are pixels with (0, 0) at the bottom left, as the game's input uses them. The camera
// draws into its viewport: the screen minus the bands the platform lays over it (see ScreenBands).

#include <glm/ext/vector_int2.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int depth = 0;  // drawing order among active cameras

    // Width over height of the viewport the camera draws to.
    float aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }
    // The viewport: its size and its bottom-left corner on the screen, in pixels.
    int pixelWidth = 1080;
    int pixelHeight = 1920;
    glm::vec2 pixelOrigin{0.0f};
    // The whole screen the viewport lies in.
    glm::ivec2 screenSize{1080, 1920};
    // Takes the screen's size and fits the viewport to it minus the current bands.
    void SetScreenSize(int width, int height);

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    Ray ScreenPointToRay(glm::vec2 screen) const;
    // x, y in pixels; z the distance in front of the camera along its forward axis.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    bool WantsUpdate() const override { return false; }

    // The first enabled camera tagged "MainCamera" in the current world.
    static Camera* main();
};
