#pragma once

#include "platform/Component.h"
#include "platform/render/Material.h"

#include <string>
#include <vector>

namespace varo {

class DrawContext;

// Something that draws in the world. Renderers are drawn back to front: by sorting layer (the
// order of SortingLayers), then `sortingOrder`, then farther before nearer (depth along the
// camera's view), then creation order. Only enabled renderers on active objects draw, and only
// for cameras whose culling mask holds the object's layer.
class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    Material material;

    int SortingLayerIndex() const;
    // The point whose depth sorts this renderer (its object's position by default).
    virtual Vec3 SortPoint() const;
    virtual void Draw(DrawContext& context) = 0;

    // Enabled renderers on active objects, in no particular order.
    static const std::vector<Renderer*>& Registered();

    void OnEnable() override;
    void OnDisable() override;
    ~Renderer() override;

private:
    bool m_registered = false;
    mutable std::string m_cachedLayerName;
    mutable int m_cachedLayer = -1;
};

} // namespace varo
