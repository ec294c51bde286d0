/*
 * Checks that Camera's conversions between screen and world agree with each other and with the
 * physics scene. Each test places a camera looking at a known target, converts points in one
 * direction, and tests the result with the opposite conversion or a raycast. Cameras carry the
 * MainCamera tag, so a test that makes several in turn removes each one before the next.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "support/EngineTest.h"

namespace {

// Takes away the part of v that runs along the ray and measures the rest. For a ray from the
// origin along z and p = (3, 4, 10) the rest is (3, 4, 0), so the distance is 5. Points behind the
// origin count as well, so a small result does not show that the ray points forward.
float DistanceToRay(const Ray& ray, glm::vec3 p) {
    const glm::vec3 d = glm::normalize(ray.direction);
    const glm::vec3 v = p - ray.origin;
    return glm::length(v - d * glm::dot(v, d));
}

class CameraRayTest : public EngineTest {
protected:
    Camera* MakeCamera(glm::vec3 eye, glm::vec3 target, float fov = 60.0f, int w = 1080, int h = 1920) {
        GameObject* go = world().CreateGameObject("cam");
        go->tag = "MainCamera";
        go->transform->SetPosition(eye);
        // The view direction must not be parallel to the up vector (0, 1, 0), or the rotation is
        // undefined.
        go->transform->SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
        auto* cam = go->AddComponent<Camera>();
        cam->fieldOfView = fov;
        cam->SetScreenSize(w, h);
        return cam;
    }
};

}  // namespace

TEST_F(CameraRayTest, RayThroughScreenCentreMeetsTheLookAtPoint) {
    const glm::vec3 target(0, 0, 0);
    Camera* cam = MakeCamera({0, 12, -9}, target);
    const Ray ray = cam->ScreenPointToRay({540, 960});
    EXPECT_LT(DistanceToRay(ray, target), 1e-4f);
    EXPECT_GT(glm::dot(ray.direction, target - ray.origin), 0) << "points forward";

    // And through the physics scene: the floor under the look-at point is what the ray hits.
    GameObject* floor = world().CreateGameObject("floor");
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height of the
    // target.
    floor->transform->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
    RaycastHit hit;
    // No frame runs between building the floor and the raycast, so physics has to see the new
    // collider, with the size set after it was added, at once.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_LT(glm::length(hit.point - target), 1e-3f);
    EXPECT_EQ(Camera::main(), cam);
}

TEST_F(CameraRayTest, WorldToScreenPointAndScreenPointToRayAgree) {
    struct Case {
        glm::vec3 eye, target;
        float fov;
        int w, h;
    };
    const Case cams[] = {
        {{0, 12, -9}, {0, 0, 0}, 60, 1080, 1920},
        {{3, 5, -10}, {1, 1, 2}, 35, 1920, 1080},
        {{0, 0, -5}, {0, 0, 1}, 90, 640, 640},
    };
    // Chosen to lie in front of each of the three cameras, as the check on s.z demands.
    const glm::vec3 points[] = {{0, 0, 0}, {2, 1, 3}, {-3, 0.5f, -1}, {0.5f, -1, 4}};
    for (const Case& c : cams) {
        Camera* cam = MakeCamera(c.eye, c.target, c.fov, c.w, c.h);
        for (glm::vec3 p : points) {
            const glm::vec3 s = cam->WorldToScreenPoint(p);
            ASSERT_GT(s.z, 0);
            const Ray ray = cam->ScreenPointToRay({s.x, s.y});
            EXPECT_LT(DistanceToRay(ray, p), 1e-3f)
                << "fov " << c.fov << " point " << p.x << "," << p.y << "," << p.z;
            // s.z carries the depth, so this gets back the point itself and not just a ray through
            // it.
            EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - p), 0, 1e-3f);
        }
        // The look-at point lands on the screen centre, and y grows upwards.
        const glm::vec3 centre = cam->WorldToScreenPoint(c.target);
        EXPECT_NEAR(centre.x, c.w / 2.0f, 0.05f);
        EXPECT_NEAR(centre.y, c.h / 2.0f, 0.05f);
        const glm::vec3 above = cam->WorldToScreenPoint(c.target + glm::vec3(0, 0.5f, 0));
        EXPECT_GT(above.y, centre.y);
        // Uses the camera's own right axis, because the second camera is turned and world x is not
        // its sideways direction.
        const glm::vec3 right = cam->WorldToScreenPoint(c.target + cam->transform->right() * 0.5f);
        EXPECT_GT(right.x, centre.x) << "x grows to the right";
        Destroy(cam->gameObject);
        // Destroy takes effect at the end of a frame; without one, the next camera would share the
        // scene with this one.
        Frames(1);
    }
}
