// Draws the demo play area into an offscreen GL context and looks at the pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/window/Window.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"
#include "window/DemoScene.h"
#include "window/OffscreenWindow.h"

namespace {

struct Pixel {
    int r, g, b, a;
};

class RenderTest : public EngineTest {
protected:
    void SetUp() override { ASSERT_TRUE(gl.Open()); }
    void TearDown() override { gl.Close(); }

    // Kept for a look when asked: QUORVEL_SHOT_DIR=/some/dir ctest -L window
    std::vector<uint8_t> Draw() { return gl.Draw(world()); }
    Pixel At(const std::vector<uint8_t>& rgba, int x, int yFromTop) const {
        const int w = window->drawableSize().x;
        const size_t i =
            (static_cast<size_t>(yFromTop) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // Where a world point lands in the image (rows from the top).
    glm::ivec2 ScreenOf(const Camera& cam, glm::vec3 world) const {
        const glm::vec3 p = cam.WorldToScreenPoint(world);
        return {static_cast<int>(p.x), window->drawableSize().y - 1 - static_cast<int>(p.y)};
    }

    OffscreenWindow gl;
    std::unique_ptr<Window>& window = gl.window;
    std::unique_ptr<Renderer>& renderer = gl.renderer;
};

TEST_F(RenderTest, DemoSceneShowsBackgroundFloorAndObjects) {
    demo::Scene scene = demo::Build(world(), 60);
    Frames(1);
    const std::vector<uint8_t> image = Draw();
    const glm::ivec2 size = window->drawableSize();
    ASSERT_EQ(size, glm::ivec2(540, 960));

    // Not blank: many distinct colours.
    std::set<int> colours;
    for (size_t i = 0; i < image.size(); i += 4 * 97)
        colours.insert(image[i] << 16 | image[i + 1] << 8 | image[i + 2]);
    EXPECT_GT(colours.size(), 200u);

    // The top corner is the sky end of the background gradient: blue over red.
    const Pixel sky = At(image, 5, 5);
    EXPECT_GT(sky.b, sky.r + 40);

    // The big ball reads as red.
    const glm::ivec2 ball = ScreenOf(*scene.camera, scene.redBall->transform->position());
    const Pixel red = At(image, ball.x, ball.y);
    EXPECT_GT(red.r, red.g + 70) << red.r << "," << red.g << "," << red.b;
    EXPECT_GT(red.r, red.b + 70);

    // An open patch of floor near the front wall is its mint green.
    const glm::ivec2 floor = ScreenOf(*scene.camera, {0.2f, 0.0f, -7.6f});
    const Pixel mint = At(image, floor.x, floor.y);
    EXPECT_GT(mint.g, mint.r + 10) << mint.r << "," << mint.g << "," << mint.b;
    EXPECT_GT(mint.g, 120);

    // The boxes' counters are white 3D text, their pictures the kinds' colours.
    GameObject* box = world().Find("box 0");
    ASSERT_NE(box, nullptr);
    const glm::ivec2 counter = ScreenOf(*scene.camera, box->transform->Find("counter")->position());
    const glm::ivec2 picture = ScreenOf(*scene.camera, box->transform->Find("picture")->position());
    auto count = [&](const std::vector<uint8_t>& im, int& white, int& reddish) {
        white = reddish = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -20; dx <= 20; ++dx) {
                const Pixel t = At(im, counter.x + dx, counter.y + dy);
                white += t.r > 220 && t.g > 220 && t.b > 220;
                const Pixel p = At(im, picture.x + dx / 2, picture.y + dy / 2);
                reddish += p.r > p.g + 80 && p.r > p.b + 80;
            }
    };
    int white = 0, reddish = 0;
    count(image, white, reddish);
    EXPECT_GT(reddish, 20);
    // Without its text the counter's spot loses its white.
    for (TextMesh* t : world().FindObjectsOfType<TextMesh>()) t->text.clear();
    int whiteWithout = 0, ignored = 0;
    count(Draw(), whiteWithout, ignored);
    EXPECT_GT(white, whiteWithout + 20);

    // Every batch is one instanced call in each pass: the call count follows the kinds, not the objects.
    EXPECT_EQ(renderer->stats().instances, 60 + 1 + 5 + 4);
    EXPECT_LT(renderer->stats().drawCalls, 2 * renderer->stats().batches + 20);
}

TEST_F(RenderTest, MultisampledTargetResolvesIntoTheWindow) {
    // Off by default under llvmpipe; a GPU draws this way.
    renderer->multisample = 4;
    demo::Scene scene = demo::Build(world(), 10);
    const std::vector<uint8_t> image = Draw();
    const Pixel sky = At(image, 5, 5);
    EXPECT_GT(sky.b, sky.r + 40);
    const glm::ivec2 ball = ScreenOf(*scene.camera, scene.redBall->transform->position());
    const Pixel red = At(image, ball.x, ball.y);
    EXPECT_GT(red.r, red.g + 70);
}

TEST_F(RenderTest, DrawCallsDoNotGrowWithObjectsOfOneKind) {
    auto kinds = demo::MakeKinds();
    GameObject* cam = world().CreateGameObject("cam");
    cam->transform->SetPosition({0, 10, -10});
    cam->transform->SetEulerAngles({45, 0, 0});
    cam->AddComponent<Camera>();
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i)
            demo::AddMeshObject(world(), "o", kinds[1].mesh, kinds[1].material,
                                {static_cast<float>(i % 10) - 5.0f, 0, static_cast<float>(i / 10)});
    };
    add(10);
    Draw();
    const int callsFor10 = renderer->stats().drawCalls;
    add(190);
    Draw();
    EXPECT_EQ(renderer->stats().instances, 200);
    EXPECT_EQ(renderer->stats().drawCalls, callsFor10);
}

TEST_F(RenderTest, ParticlesAreSoftRoundSpotsOfTheirColourInOneCall) {
    demo::Scene scene = demo::Build(world(), 0);
    const glm::vec3 at(2.0f, 2.0f, -2.0f);  // over the open floor, in front of everything
    GameObject* fx = world().CreateGameObject("fx");
    fx->transform->SetPosition(at);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 1.2f;
    ps->startLifetime = 10;
    ps->radius = 0;
    ps->rateOverTime = 0;
    ps->fadeOut = false;
    ps->startColor = demo::Rgb(0x2040FF);
    Draw();  // the shadow map, drawn once while nothing moves
    const std::vector<uint8_t> before = Draw();
    const int callsWithout = renderer->stats().drawCalls;
    ps->Emit(1);
    const std::vector<uint8_t> one = Draw();
    EXPECT_EQ(renderer->stats().particles, 1);
    EXPECT_EQ(renderer->stats().drawCalls, callsWithout + 1);
    const glm::ivec2 c = ScreenOf(*scene.camera, at);
    const Pixel mid = At(one, c.x, c.y);
    EXPECT_GT(mid.b, mid.r + 100) << mid.r << "," << mid.g << "," << mid.b;
    // Round and soft: the spot's rim along the diagonal keeps what was behind it.
    const glm::ivec2 edge = ScreenOf(*scene.camera, at + 0.58f * glm::vec3(1, 0, 0));
    const int reach = edge.x - c.x;
    ASSERT_GT(reach, 6);
    const Pixel corner = At(one, c.x + reach - 2, c.y - reach + 2);
    const Pixel behind = At(before, c.x + reach - 2, c.y - reach + 2);
    EXPECT_NEAR(corner.b, behind.b, 6);
    EXPECT_NEAR(corner.r, behind.r, 6);

    ps->Emit(299);
    Draw();
    EXPECT_EQ(renderer->stats().particles, 300);
    EXPECT_EQ(renderer->stats().drawCalls, callsWithout + 1);
}

TEST_F(RenderTest, SharedMaterialRecoloursEveryUser) {
    demo::Scene scene = demo::Build(world(), 0);
    Draw();
    const glm::ivec2 ball = ScreenOf(*scene.camera, scene.redBall->transform->position());
    const glm::ivec2 floor = ScreenOf(*scene.camera, {0.2f, 0.0f, -7.6f});
    scene.floorMaterial->SetColor("_Color", demo::Rgb(0x3050E0));
    scene.kinds[0].material->SetColor("_Color", demo::Rgb(0x000000));
    const std::vector<uint8_t> image = Draw();
    const Pixel blue = At(image, floor.x, floor.y);
    EXPECT_GT(blue.b, blue.r + 60);
    const Pixel dark = At(image, ball.x, ball.y);
    EXPECT_LT(dark.r, 90);  // only the rim light is left on a black ball
}

TEST_F(RenderTest, MeshPictureShowsTheKindOnClearBackground) {
    auto kinds = demo::MakeKinds();
    const std::shared_ptr<Texture> picture =
        renderer->RenderPicture(kinds[0].mesh, kinds[0].material.get(), 64);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 64);
    const std::vector<uint8_t> px = renderer->ReadTexture(*picture);
    ASSERT_EQ(px.size(), 64u * 64u * 4u);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(at(1, 1)[3], 0);      // corner: transparent
    EXPECT_EQ(at(32, 32)[3], 255);  // centre: the ball, opaque and red
    EXPECT_GT(at(32, 32)[0], at(32, 32)[1] + 70);

    // A picture sprite gets its texture the first time it is drawn.
    auto sprite = Sprite::PictureOf(kinds[3].mesh, kinds[3].material, 32);
    EXPECT_FALSE(sprite->texture);
    GameObject* go = world().CreateGameObject("pic");
    go->AddComponent<SpriteRenderer>()->sprite = sprite;
    Draw();
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(renderer->stats().pictures, 1);
    Draw();
    EXPECT_EQ(renderer->stats().pictures, 0);
}

TEST_F(RenderTest, UiDrawsOverTheSceneWithChineseText) {
    demo::Scene scene = demo::Build(world(), 30);
    demo::Hud hud = demo::BuildHud(world(), scene.kinds[4]);
    Frames(1);
    const std::vector<uint8_t> image = Draw();
    // 540 px wide screen on a 1080 reference: the 180-unit bar is the top 90 pixels.
    const Pixel bar = At(image, 270, 8);
    EXPECT_NEAR(bar.r, 0x6C, 3);
    EXPECT_NEAR(bar.g, 0x5C, 3);
    EXPECT_NEAR(bar.b, 0xE7, 3);
    // The fill covers the left 60 % of its 300-pixel track (x 120..420), the track shows after it.
    const int trackRow = 45 + 25;
    const Pixel filled = At(image, 200, trackRow), empty = At(image, 400, trackRow);
    EXPECT_GT(filled.r, 230);
    EXPECT_GT(filled.g, 180);
    EXPECT_LT(empty.r, 100);
    // The title is white glyphs on the bar: many white pixels in its rows.
    int white = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 100; x < 440; ++x) {
            const Pixel p = At(image, x, y);
            white += p.r > 230 && p.g > 230 && p.b > 230;
        }
    EXPECT_GT(white, 300);
    // The picture at the bar's left end shows the mushroom's red cap.
    int red = 0;
    for (int y = 10; y < 80; ++y)
        for (int x = 20; x < 90; ++x) {
            const Pixel p = At(image, x, y);
            red += p.r > p.g + 80 && p.r > p.b + 60;
        }
    EXPECT_GT(red, 50);
    EXPECT_TRUE(hud.picture->sprite->texture);
}

TEST_F(RenderTest, WritesReadablePng) {
    demo::Build(world(), 20);
    const std::vector<uint8_t> image = Draw();
    TempDir dir;
    ASSERT_TRUE(Renderer::WritePng(dir / "shot.png", 540, 960, image));
    EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 10000u);
    EXPECT_FALSE(Renderer::WritePng(dir / "bad.png", 540, 960, {}));
}

}  // namespace
