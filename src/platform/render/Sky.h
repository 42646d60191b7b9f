#pragma once

#include "platform/Component.h"
#include "platform/render/Material.h"

namespace varo {

class Scene;

// What a camera that clears to the sky shows: a gradient from `bottomColor` at the bottom of its
// view to `topColor` at the top.
struct SkySettings {
    Rgba topColor{0.36f, 0.62f, 0.86f, 1.0f};
    Rgba bottomColor{0.78f, 0.88f, 0.96f, 1.0f};
    Material material;
};

// The sky of each scene. The active scene's sky is drawn (the first loaded scene's when the
// active one has none of its own).
class SceneSky {
public:
    static SkySettings Get(const Scene* scene);
    static SkySettings Current();
    static void Set(Scene& scene, const SkySettings& sky);
    // A sky material: "_TopColor" and "_BottomColor", or "_Color" (or "_SkyTint") for both.
    static void SetMaterial(Scene& scene, const Material& material);
    static Material GetMaterial(const Scene* scene);
};

// Sets its scene's sky when it becomes active (scene data places one per scene).
class Sky : public Component {
public:
    Rgba topColor = SkySettings().topColor;
    Rgba bottomColor = SkySettings().bottomColor;
    Material material;

    void OnEnable() override;
};

} // namespace varo
