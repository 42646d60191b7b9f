#include "platform/ui/Canvas.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/ServiceState.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Display.h"
#include "platform/render/RenderModule.h"
#include "platform/render/ScreenDraw.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiGraphic.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(Canvas) {
    type.Field("drawOrder", &Canvas::drawOrder)
        .Field("scaling", &Canvas::scaling)
        .Field("fixedPixelsPerUnit", &Canvas::fixedPixelsPerUnit)
        .Field("designSize", &Canvas::designSize)
        .Field("heightWeight", &Canvas::heightWeight);
}

VARO_REGISTER_COMPONENT(CanvasGroup) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksPointer", &CanvasGroup::blocksPointer)
        .Field("ignoreOuterGroups", &CanvasGroup::ignoreOuterGroups);
}

namespace {

// The screen pass order of the canvases (the OnGui pass draws after every screen pass).
constexpr int kCanvasPassOrder = 100;

// A hit target as the last layout left it: its screen rectangle, in drawing order.
struct HitCandidate {
    Ref<SceneObject> object;
    ViewRect rect;
    int drawOrder = 0;
    int index = 0;
};

struct CanvasState {
    std::vector<Ref<Canvas>> canvases; // in the order they were enabled
    RenderModule* passModule = nullptr;
    int passId = 0;
    // The hit targets found by the last layout, good while no frame, handler or canvas has
    // come between (see HitTestLaidOut).
    std::vector<HitCandidate> hitList;
    std::int64_t hitListFrame = -1;
    std::uint64_t hitListDeliveries = 0;
    bool hitListValid = false;
};

CanvasState& S() {
    return ServiceState<CanvasState>();
}

// One screen pass draws every canvas; it is added to whichever render module is current.
void EnsureScreenPass() {
    RenderModule* module = RenderModule::Current();
    CanvasState& s = S();
    if (module == nullptr || module == s.passModule) {
        return;
    }
    s.passModule = module;
    s.passId = module->AddScreenPass(
        kCanvasPassOrder, [](ScreenDraw& screen) { Canvas::DrawAll(screen); },
        [] {
            // what DrawAll does besides drawing
            Canvas::UpdateLayouts();
            Selectable::RefreshAllLooks();
        });
}

template <class F>
void ForEachGraphic(const SceneObject& object, F&& visit) {
    if (!object.MayHaveComponent<UiGraphic>()) {
        return;
    }
    for (const auto& c : object.Components()) {
        if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g != nullptr && g->Enabled() && !g->IsDestroyed()) {
            visit(*g);
        }
    }
}

// Depth first in drawing order over the active objects under a root canvas, with each
// object's frame and canvas-group state.
template <class F>
void WalkTree(SceneObject& object, const UiFrame& frame, const CanvasGroup::State& state, F&& visit) {
    visit(object, frame, state);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject* child = object.Child(i);
        if (child == nullptr || !child->ActiveInHierarchy() || child->IsDestroyed()) {
            continue;
        }
        WalkTree(*child, RectTransform::ChildFrame(frame, *child), CanvasGroup::Apply(state, *child), visit);
    }
}

template <class F>
void WalkCanvas(Canvas& canvas, F&& visit) {
    SceneObject& root = canvas.Object();
    WalkTree(root, canvas.RootFrame(), CanvasGroup::Apply(CanvasGroup::State{}, root), visit);
}

} // namespace

float Canvas::PixelsPerUnit() const {
    if (scaling == CanvasScaling::FixedPixels) {
        return fixedPixelsPerUnit > 0.0f ? fixedPixelsPerUnit : 1.0f;
    }
    const float w = static_cast<float>(Display::Width());
    const float h = static_cast<float>(Display::Height());
    if (designSize.x <= 0.0f || designSize.y <= 0.0f || w <= 0.0f || h <= 0.0f) {
        return 1.0f;
    }
    // A geometric blend, so halving one side and doubling the other keeps the scale.
    const float match = std::clamp(heightWeight, 0.0f, 1.0f);
    const float logWidth = std::log2(w / designSize.x);
    const float logHeight = std::log2(h / designSize.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::Size() const {
    const float s = PixelsPerUnit();
    return {static_cast<float>(Display::Width()) / s, static_cast<float>(Display::Height()) / s};
}

UiFrame Canvas::RootFrame() const {
    UiFrame f;
    const float s = PixelsPerUnit();
    f.scale = {s, s};
    f.size = Size();
    f.pivot = {0.0f, 0.0f};
    return f;
}

bool Canvas::IsRoot() const {
    for (const SceneObject* o = Object().Parent(); o != nullptr; o = o->Parent()) {
        if (o->MayHaveComponent<Canvas>() && o->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (!o->MayHaveComponent<Canvas>()) {
            continue;
        }
        if (Canvas* c = o->GetComponent<Canvas>()) {
            root = c;
        }
    }
    return root;
}

void Canvas::OnEnable() {
    S().hitListValid = false;
    S().canvases.emplace_back(this);
    EnsureScreenPass();
}

void Canvas::OnDisable() {
    S().hitListValid = false;
    std::erase_if(S().canvases, [this](const Ref<Canvas>& c) { return !c || c.Get() == this; });
}

std::vector<Canvas*> Canvas::RootCanvases() {
    auto& list = S().canvases;
    std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& c : list) {
        if (c->IsActiveAndEnabled() && c->IsRoot()) {
            out.push_back(c.Get());
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->drawOrder < b->drawOrder; });
    return out;
}

void Canvas::UpdateLayouts() {
    EnsureScreenPass();
    CanvasState& s = S();
    s.hitList.clear();
    for (Canvas* canvas : RootCanvases()) {
        int index = 0;
        // Parents are laid out before their children's frames are worked out, so the frames
        // met on the way are the laid-out ones: the hit targets are gathered at the same time.
        WalkCanvas(*canvas, [&](SceneObject& object, const UiFrame& frame, const CanvasGroup::State& state) {
            if (object.MayHaveComponent<LayoutGroup>()) {
                for (LayoutGroup* group : object.GetComponents<LayoutGroup>()) {
                    if (group->Enabled()) {
                        group->Apply();
                    }
                }
            }
            ForEachGraphic(object, [&](UiGraphic& g) {
                ++index;
                if (g.hitTarget && state.blocksPointer) {
                    s.hitList.push_back(
                        {Ref<SceneObject>(&object), frame.ScreenRect(), canvas->drawOrder, index});
                }
            });
        });
    }
    s.hitListFrame = Time::Get().frameCount;
    s.hitListDeliveries = UiDispatch::Deliveries();
    s.hitListValid = true;
}

UiHit Canvas::HitTestLaidOut(Vec2 screen) {
    const CanvasState& s = S();
    if (!s.hitListValid || s.hitListFrame != Time::Get().frameCount ||
        s.hitListDeliveries != UiDispatch::Deliveries()) {
        return HitTest(screen);
    }
    // The last one drawn on top: the highest draw order, then the latest in tree order.
    const HitCandidate* top = nullptr;
    for (const HitCandidate& c : s.hitList) {
        if (c.object && c.rect.Contains(screen) && (top == nullptr || c.drawOrder >= top->drawOrder)) {
            top = &c;
        }
    }
    return top == nullptr ? UiHit{} : UiHit{top->object, screen, top->drawOrder, top->index};
}

std::vector<UiHit> Canvas::HitTestAll(Vec2 screen) {
    std::vector<UiHit> hits;
    for (Canvas* canvas : RootCanvases()) {
        int index = 0;
        WalkCanvas(*canvas, [&](SceneObject& object, const UiFrame& frame, const CanvasGroup::State& state) {
            ForEachGraphic(object, [&](UiGraphic& g) {
                ++index;
                if (g.hitTarget && state.blocksPointer && frame.ScreenRect().Contains(screen)) {
                    hits.push_back({Ref<SceneObject>(&object), screen, canvas->drawOrder, index});
                }
            });
        });
    }
    // Canvases are listed in drawing order and graphics in tree order: the last drawn is on top.
    std::reverse(hits.begin(), hits.end());
    std::stable_sort(hits.begin(), hits.end(),
                     [](const UiHit& a, const UiHit& b) { return a.drawOrder > b.drawOrder; });
    return hits;
}

UiHit Canvas::HitTest(Vec2 screen) {
    std::vector<UiHit> hits = HitTestAll(screen);
    return hits.empty() ? UiHit{} : hits.front();
}

void Canvas::DrawAll(ScreenDraw& screen) {
    UpdateLayouts();
    Selectable::RefreshAllLooks();
    for (Canvas* canvas : RootCanvases()) {
        WalkCanvas(*canvas, [&](SceneObject& object, const UiFrame& frame, const CanvasGroup::State& state) {
            if (state.alpha <= 0.0f) {
                return;
            }
            ForEachGraphic(object, [&](UiGraphic& g) {
                Engine::Guard(g, "Draw", [&] { g.Draw(screen, frame, state.alpha); });
            });
        });
    }
}

CanvasGroup::State CanvasGroup::Apply(const State& parent, const SceneObject& object) {
    if (!object.MayHaveComponent<CanvasGroup>()) {
        return parent;
    }
    State state = parent;
    const auto groups = object.GetComponents<CanvasGroup>();
    for (const CanvasGroup* g : groups) {
        if (g->Enabled() && g->ignoreOuterGroups) {
            state = State{};
        }
    }
    for (const CanvasGroup* g : groups) {
        if (!g->Enabled()) {
            continue;
        }
        state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        state.interactable = state.interactable && g->interactable;
        state.blocksPointer = state.blocksPointer && g->blocksPointer;
    }
    return state;
}

CanvasGroup::State CanvasGroup::Combined(const SceneObject& object) {
    // Parents first, so the walk gives the same answer as the drawing does.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        chain.push_back(o);
    }
    State state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        state = Apply(state, **it);
    }
    return state;
}

} // namespace varo
