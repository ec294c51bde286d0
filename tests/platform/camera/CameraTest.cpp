/*
 * Checks the camera's screen and world conversions on a 1080 by 1920 portrait view, the matrices
 * used for rendering, and the choice of the main camera. The conversions are tested in both
 * directions, and the matrices are then compared with WorldToScreenPoint, so that what is drawn
 * and what is picked on screen stay in step. Screen coordinates start at the bottom left, with z
 * as the distance in front of the camera.
 */
#include "platform/camera/Camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {
class CameraTest : public EngineTest {
protected:
    // A portrait camera above and before the origin, looking at `target`.
    Camera* Make(glm::vec3 eye, glm::vec3 target) {
        GameObject* go = world().CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->transform->SetPosition(eye);
        go->transform->SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
        Camera* cam = go->AddComponent<Camera>();
        cam->SetScreenSize(1080, 1920);
        cam->fieldOfView = 60;
        return cam;
    }
};

// Needs a unit direction, since the dot product is used directly as the length along the ray; the
// centre test checks that length before calling this.
float DistanceToRay(const Ray& ray, glm::vec3 p) {
    const glm::vec3 v = p - ray.origin;
    return glm::length(v - ray.direction * glm::dot(v, ray.direction));
}
}  // namespace

TEST_F(CameraTest, RayThroughTheScreenCentreMeetsTheLookAtPoint) {
    const glm::vec3 targets[] = {{0, 0, 0}, {2, -1, 5}, {-3, 0.5f, -4}};
    for (const glm::vec3& target : targets) {
        Camera* cam = Make({1, 12, -9}, target);
        // Checks the rotation by itself first, so a failure here points to the transform and not
        // to the projection.
        EXPECT_NEAR(glm::distance(cam->transform->forward(), glm::normalize(target - glm::vec3(1, 12, -9))),
                    0, 1e-5);
        const Ray ray = cam->ScreenPointToRay({540, 960});
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-6);
        EXPECT_NEAR(DistanceToRay(ray, target), 0, 1e-4);
        const glm::vec3 screen = cam->WorldToScreenPoint(target);
        EXPECT_NEAR(screen.x, 540, 1e-2);
        EXPECT_NEAR(screen.y, 960, 1e-2);
        // The target lies on the view axis, so its depth equals its plain distance from the eye.
        EXPECT_NEAR(screen.z, glm::distance(target, glm::vec3(1, 12, -9)), 1e-4);
        Destroy(cam->gameObject);
        // Lets the deferred Destroy finish before the next camera with the same tag is made.
        Frames(1);
    }
}

TEST_F(CameraTest, ScreenPointToRayAndWorldToScreenPointAgree) {
    Camera* cam = Make({0, 10, -10}, {0, 0, 0});
    // Includes two opposite corners and the exact centre, so the edges of the view are covered
    // too.
    const glm::vec2 points[] = {{0, 0}, {1080, 1920}, {100, 1700}, {900, 250}, {540, 960}};
    for (const glm::vec2& p : points) {
        const Ray ray = cam->ScreenPointToRay(p);
        for (float d : {1.0f, 7.5f, 40.0f}) {
            // Points at different distances along one ray must land on the same pixel.
            const glm::vec3 back = cam->WorldToScreenPoint(ray.GetPoint(d));
            EXPECT_NEAR(back.x, p.x, 1e-2) << p.x << "," << p.y << " at " << d;
            EXPECT_NEAR(back.y, p.y, 1e-2) << p.x << "," << p.y << " at " << d;
            // Passes on the z that came with the pixel, so the round trip has to land on the same
            // point at each distance.
            const glm::vec3 world = cam->ScreenToWorldPoint(back);
            EXPECT_NEAR(glm::distance(world, ray.GetPoint(d)), 0, 1e-3);
        }
    }
}

TEST_F(CameraTest, ScreenAxesFollowTheLeftHandedView) {
    // (0, 0) is the bottom left: a point to the camera's right is at a larger x, one above at a larger y.
    Camera* cam = Make({0, 0, -10}, {0, 0, 0});
    // The camera looks straight along z at the origin, so the origin sits at the centre, (540,
    // 960), and one unit sideways or up must pass it.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 540);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 960);
    // The top edge of the view is half the field of view above the axis.
    const glm::vec3 top = cam->WorldToScreenPoint({0, 10 * std::tan(glm::radians(30.0f)), 0});
    // Half of the 60 degree field is 30. At 10 units away that is a height of 10 * tan(30), about
    // 5.77, which must land on the top row, 1920.
    EXPECT_NEAR(top.y, 1920, 1e-2);
}

TEST_F(CameraTest, RenderMatricesProjectWhereWorldToScreenPointSays) {
    Camera* cam = Make({3, 8, -12}, {0, 1, 0});
    // The view is applied first and the projection second, since the point is multiplied in from
    // the right.
    const glm::mat4 viewProj = cam->projectionMatrix() * cam->viewMatrix();
    for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(2, 3, 1), glm::vec3(-4, 0, 6)}) {
        const glm::vec4 clip = viewProj * glm::vec4(p, 1);
        // A positive w means the point is in front of the camera, and it keeps the division below
        // valid.
        ASSERT_GT(clip.w, 0);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const glm::vec3 screen = cam->WorldToScreenPoint(p);
        // Maps -1..1 to pixels: 0 becomes (0 + 1) * 0.5 * 1080 = 540. The y line has no flip, as
        // both systems grow upwards.
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, screen.x, 1e-1);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 1920, screen.y, 1e-1);
    }
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* stand = world().CreateGameObject("Stand Camera");
    // This camera is enabled but has no tag, so it must be passed over although it was made first.
    stand->AddComponent<Camera>();
    Camera* cam = Make({0, 0, -10}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    // With the tagged camera disabled the result is null; the untagged one does not step in.
    EXPECT_EQ(Camera::main(), nullptr);
}
