/*
 * Checks that renderers share one material until one of them asks for its own, and that properties
 * reached by string name land in the material. The first test recolours a material used by three
 * renderers, then splits one renderer off; the second sets texture properties and listens to the
 * log while an unknown name is set.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "platform/log/Debug.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "support/EngineTest.h"

namespace {

class MaterialTest : public EngineTest {};

TEST_F(MaterialTest, SharedMaterialChangesEveryUserAndAnInstanceOnlyItsOwner) {
    auto theme = Material::Create("theme", glm::vec4(1, 0, 0, 1));
    MeshRenderer* renderers[3];
    for (auto*& r : renderers) {
        GameObject* go = world().CreateGameObject("o");
        go->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder().AddSphere(0.5f).Build();
        r = go->AddComponent<MeshRenderer>();
        r->sharedMaterial = theme;
    }
    theme->SetColor("_Color", glm::vec4(0, 1, 0, 1));
    for (auto* r : renderers) EXPECT_EQ(r->sharedMaterial->GetColor("_Color"), glm::vec4(0, 1, 0, 1));

    // material() swaps the renderer's sharedMaterial for an instance of its own, so the blue
    // written below reaches only this renderer and theme stays green for the other two.
    Material* own = renderers[0]->material();
    EXPECT_EQ(renderers[0]->material(), own);  // made once
    own->SetColor("_Color", glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(theme->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(renderers[1]->sharedMaterial.get(), theme.get());
    EXPECT_NE(renderers[0]->sharedMaterial.get(), theme.get());
    EXPECT_NE(renderers[0]->mesh(), nullptr);
}

TEST_F(MaterialTest, TexturePropertiesAndUnknownNames) {
    Material m("floor");
    auto tex = std::make_shared<Texture>(2, 2, std::vector<uint8_t>(16, 255));
    m.SetTexture("_MainTex", tex);
    m.SetTextureScale("_MainTex", {4, 8});
    EXPECT_EQ(m.GetTexture("_MainTex"), tex);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(4, 8));
    EXPECT_TRUE(m.HasProperty("_Color"));

    // The capture has to exist before SetColor runs, or the message would be missed; the unknown
    // name must also leave color at its default of 1 in each channel.
    LogCapture log;
    m.SetColor("_Tint", glm::vec4(0));
    EXPECT_EQ(m.color, glm::vec4(1));
    EXPECT_TRUE(log.Contains("Material 'floor' doesn't have a property '_Tint'"));
}

}  // namespace
