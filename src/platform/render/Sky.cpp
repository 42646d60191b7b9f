#include "platform/render/Sky.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ServiceState.h"
#include "platform/TypeRegistry.h"

#include <vector>

namespace varo {

VARO_REGISTER_COMPONENT(Sky) {
    type.Field("topColor", &Sky::topColor)
        .Field("bottomColor", &Sky::bottomColor)
        .Field("material", &Sky::material);
}

namespace {

struct Entry {
    Ref<Scene> scene;
    SkySettings sky;
};

struct SkyRegistry {
    std::vector<Entry> items;
};

std::vector<Entry>& Skies() {
    return ServiceState<SkyRegistry>().items;
}

Entry* Find(const Scene* scene) {
    std::erase_if(Skies(), [](const Entry& e) { return !e.scene; });
    for (Entry& e : Skies()) {
        if (e.scene.Get() == scene) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace

SkySettings SceneSky::Get(const Scene* scene) {
    if (scene != nullptr) {
        if (Entry* e = Find(scene)) {
            return e->sky;
        }
    }
    return {};
}

SkySettings SceneSky::Current() {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) {
        return {};
    }
    if (Scene* active = engine->Scenes().ActiveScene(); active != nullptr && Find(active) != nullptr) {
        return Get(active);
    }
    for (std::size_t i = 0; i < engine->Scenes().SceneCount(); ++i) {
        if (Entry* e = Find(engine->Scenes().SceneAt(i))) {
            return e->sky;
        }
    }
    return {};
}

void SceneSky::Set(Scene& scene, const SkySettings& sky) {
    if (Entry* e = Find(&scene)) {
        e->sky = sky;
        return;
    }
    Skies().push_back({Ref<Scene>(&scene), sky});
}

void SceneSky::SetMaterial(Scene& scene, const Material& material) {
    SkySettings sky = Get(&scene);
    sky.material = material;
    for (const char* both : {"_Color", "_SkyTint"}) {
        if (material.HasColor(both)) {
            sky.topColor = sky.bottomColor = material.GetColor(both);
        }
    }
    sky.topColor = material.GetColor("_TopColor", sky.topColor);
    sky.bottomColor = material.GetColor("_BottomColor", sky.bottomColor);
    Set(scene, sky);
}

Material SceneSky::GetMaterial(const Scene* scene) {
    return Get(scene).material;
}

void Sky::OnEnable() {
    if (Scene* scene = Object().GetScene()) {
        SkySettings sky{topColor, bottomColor, material};
        SceneSky::Set(*scene, sky);
        if (!material.Shader().empty()) {
            SceneSky::SetMaterial(*scene, material);
        }
    }
}

} // namespace varo
