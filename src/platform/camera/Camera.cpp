/*
 * Builds the view and projection matrices from the camera's transform and converts between screen
 * pixels and world points. The conversions don't use those matrices: they work from the field of
 * view and the viewport, passing through coordinates from -1 to 1 and a camera-local point.
 * SetScreenSize sets the viewport they share, so a change of bands shifts their results too.
 */
#include "platform/camera/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/ScreenBands.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"

glm::mat4 Camera::viewMatrix() const {
    const glm::vec3 eye = transform->position();
    return glm::lookAtLH(eye, eye + transform->forward(), transform->up());
}

glm::mat4 Camera::projectionMatrix() const {
    // Left-handed to match the +z forward axis, with clip depth from -1 to 1 as OpenGL expects by
    // default.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

void Camera::SetScreenSize(int width, int height) {
    screenSize = {width, height};
    const ScreenRect view = ScreenBands::Fit(glm::vec2(screenSize));
    pixelOrigin = view.min;
    pixelWidth = static_cast<int>(view.size.x);
    pixelHeight = static_cast<int>(view.size.y);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    screen -= pixelOrigin;
    const float ndcX = 2.0f * screen.x / static_cast<float>(pixelWidth) - 1.0f;
    const float ndcY = 2.0f * screen.y / static_cast<float>(pixelHeight) - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point on the plane one unit ahead. With the default 1080x1920 viewport and 60 degrees,
    // pixel (1080, 960) gives ndc (1, 0) and local (0.325, 0, 1).
    const glm::vec3 local(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f);
    Ray ray;
    ray.origin = transform->position();
    ray.direction = glm::normalize(transform->rotation() * local);
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 local = glm::inverse(transform->rotation()) * (world - transform->position());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the camera has no projection, and the divisions below would be by zero.
    // Points behind it do get through, with negative z and mirrored x and y, so callers need to
    // check z.
    if (local.z == 0) return {0, 0, 0};
    const float ndcX = local.x / (local.z * tanHalf * aspect());
    const float ndcY = local.y / (local.z * tanHalf);
    return {pixelOrigin.x + (ndcX + 1) * 0.5f * static_cast<float>(pixelWidth),
            pixelOrigin.y + (ndcY + 1) * 0.5f * static_cast<float>(pixelHeight), local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    screen.x -= pixelOrigin.x;
    screen.y -= pixelOrigin.y;
    const float ndcX = 2.0f * screen.x / static_cast<float>(pixelWidth) - 1.0f;
    const float ndcY = 2.0f * screen.y / static_cast<float>(pixelHeight) - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Scaling by the depth undoes the division in WorldToScreenPoint, so the two are inverses for
    // any nonzero z.
    const glm::vec3 local(ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z);
    return transform->position() + transform->rotation() * local;
}

Camera* Camera::main() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    // A walk of the world's few cameras, not of the scene.
    return engine->world().FindFirst<Camera>(
        [](const Camera& c) { return c.enabled() && c.gameObject->CompareTag("MainCamera"); });
}
