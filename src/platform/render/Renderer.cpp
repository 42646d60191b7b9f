#include "platform/render/Renderer.h"

#include "platform/SceneObject.h"
#include "platform/ServiceState.h"
#include "platform/TypeRegistry.h"
#include "platform/render/SortingLayers.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(Renderer) {
    type.Field("sortingLayerName", &Renderer::sortingLayerName)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Field("material", &Renderer::material);
}

namespace {

struct Registry {
    std::vector<Renderer*> renderers;
};

Registry& Renderers() {
    return ServiceState<Registry>();
}

} // namespace

int Renderer::SortingLayerIndex() const {
    // Looked up once per name: a renderer lives within one engine, whose layer list it reads.
    if (m_cachedLayer < 0 || m_cachedLayerName != sortingLayerName) {
        m_cachedLayerName = sortingLayerName;
        m_cachedLayer = SortingLayers::IndexOf(sortingLayerName);
    }
    return m_cachedLayer;
}

Vec3 Renderer::SortPoint() const {
    return GetTransform().Position();
}

const std::vector<Renderer*>& Renderer::Registered() {
    return Renderers().renderers;
}

void Renderer::OnEnable() {
    if (!m_registered) {
        Renderers().renderers.push_back(this);
        m_registered = true;
    }
}

void Renderer::OnDisable() {
    if (m_registered) {
        auto& list = Renderers().renderers;
        if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
        m_registered = false;
    }
}

Renderer::~Renderer() {
    Renderer::OnDisable();
}

} // namespace varo
