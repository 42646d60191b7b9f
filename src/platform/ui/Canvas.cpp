#include "platform/ui/Canvas.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/ServiceState.h"
#include "platform/Time.h"
#include "platform/TreeShape.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Display.h"
#include "platform/render/RenderModule.h"
#include "platform/render/ScreenDraw.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiGraphic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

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

// What one component of a laid-out object gave the layout and the hit targets: who it is and,
// for the kinds that matter, the fields read. Drawing-only fields (colours, texts, a group's
// alpha) are left out, so changing them costs no layout.
enum class PartKind : std::uint8_t { Other, Rect, Group, Layout, Item, Graphic, Canvas };
constexpr std::size_t kPartValues = 12;

struct PartRecord {
    // Who it is: the same address in the same place with its lifetime flag still up (a freed
    // component drops it, so no other component can hold that address meanwhile). Checked
    // without touching the component, so parts the layout does not read cost no visit.
    const Component* component = nullptr;
    const Lifetime* identity = nullptr;
    PartKind kind = PartKind::Other;
    bool enabled = false;
    bool destroyed = false;
    std::array<float, kPartValues> values{};
};

// One object as its canvas's last layout met it (walked: active and not being destroyed; only
// walked objects have their pose, children and components recorded).
struct NodeRecord {
    const Lifetime* identity = nullptr;
    bool walked = false;
    std::uint32_t childCount = 0;
    std::uint32_t partCount = 0;
    Vec2 position;
    Vec2 scale;
};

// A walked object's pose as the last layout read it.
struct PoseWatch {
    const Lifetime* identity = nullptr;
    const Transform* transform = nullptr;
    Vec2 position;
    Vec2 scale;
};

// The fields of a part (of a kind the layout reads) as the last layout read them.
struct ValueWatch {
    const Lifetime* identity = nullptr;
    const Component* component = nullptr;
    PartKind kind = PartKind::Other;
    std::array<float, kPartValues> values{};
};

// A root canvas's last layout: the inputs it read, in walk order, and the hit targets it found.
// While the same walk reads the same inputs, the layout would write what it wrote then.
struct CanvasLayout {
    const Lifetime* canvas = nullptr;
    int screenWidth = 0; // the root frame follows from these and the canvas's fields
    int screenHeight = 0;
    int drawOrder = 0;
    std::vector<NodeRecord> nodes;
    std::vector<PartRecord> parts;
    std::vector<std::shared_ptr<Lifetime>> keep; // the identities above stay unique meanwhile
    std::vector<HitCandidate> hits;
    // The same inputs a field at a time, for a tree whose shape and activity have not changed
    // since: the poses of the walked objects and the fields of their live parts.
    std::vector<PoseWatch> poses;
    std::vector<ValueWatch> values;
};

// What the tree looked like when the layouts were last checked through: while the engine
// counts no change of activity, enabled flags or tree shape since, only the watched fields
// and the screen can have moved.
struct CheckedTree {
    bool known = false;
    std::uint64_t activityChanges = 0;
    std::uint64_t shapeChanges = 0;
};

struct CanvasState {
    std::vector<Ref<Canvas>> canvases; // in the order they were enabled
    std::vector<Canvas*> roots;        // the layout check's list of root canvases, kept between frames
    RenderModule* passModule = nullptr;
    int passId = 0;
    // The last layout of each root canvas, in drawing order.
    std::vector<CanvasLayout> layouts;
    CheckedTree checked;
    std::uint64_t layoutRuns = 0;
    // The hit targets found by the last layout, good while no frame, handler or canvas has
    // come between (see HitTestLaidOut).
    std::vector<HitCandidate> hitList;
    std::int64_t hitListFrame = -1;
    std::uint64_t hitListDeliveries = 0;
    bool hitListValid = false;
    // Bumped whenever the hit targets change; with the pointer where it was, the last answer holds.
    std::uint64_t hitListGeneration = 0;
    std::uint64_t lastHitGeneration = ~std::uint64_t{0};
    Vec2 lastHitScreen;
    UiHit lastHit;
};

CanvasState& S() {
    return ServiceState<CanvasState>();
}

// The enabled root canvases on active objects, in drawing order (then the order they were
// enabled), into `out`: a stable insertion sort, as there are only a few, without allocating.
void CollectRoots(std::vector<Canvas*>& out) {
    auto& list = S().canvases;
    std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
    out.clear();
    for (const Ref<Canvas>& c : list) {
        if (c->IsActiveAndEnabled() && c->IsRoot()) {
            Canvas* canvas = c.Get();
            auto at = out.end();
            while (at != out.begin() && (*(at - 1))->drawOrder > canvas->drawOrder) {
                --at;
            }
            out.insert(at, canvas);
        }
    }
}

void UpdateLayoutsInPass();
void DrawAllInPass(ScreenDraw& screen);

// One screen pass draws every canvas; it is added to whichever render module is current.
void EnsureScreenPass() {
    RenderModule* module = RenderModule::Current();
    CanvasState& s = S();
    if (module == nullptr || module == s.passModule) {
        return;
    }
    s.passModule = module;
    s.passId = module->AddScreenPass(
        kCanvasPassOrder, [](ScreenDraw& screen) { DrawAllInPass(screen); },
        [] {
            // what DrawAll does besides drawing
            UpdateLayoutsInPass();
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

PartKind KindOf(const Component& c) {
    if (dynamic_cast<const RectTransform*>(&c) != nullptr) {
        return PartKind::Rect;
    }
    if (dynamic_cast<const UiGraphic*>(&c) != nullptr) {
        return PartKind::Graphic;
    }
    if (dynamic_cast<const CanvasGroup*>(&c) != nullptr) {
        return PartKind::Group;
    }
    if (dynamic_cast<const LayoutGroup*>(&c) != nullptr) {
        return PartKind::Layout;
    }
    if (dynamic_cast<const LayoutItem*>(&c) != nullptr) {
        return PartKind::Item;
    }
    if (dynamic_cast<const Canvas*>(&c) != nullptr) {
        return PartKind::Canvas;
    }
    return PartKind::Other;
}

float AsValue(bool b) {
    return b ? 1.0f : 0.0f;
}

// The fields of `c` (of kind `kind`) that the layout or the hit targets read.
// The fields of a rect transform the layout reads, in the order its record keeps them.
std::array<float, 8> RectValues(const RectTransform& r) {
    return {r.anchorLow.x, r.anchorLow.y, r.anchorHigh.x, r.anchorHigh.y,
            r.pivot.x,     r.pivot.y,     r.sizeOffset.x, r.sizeOffset.y};
}

void ReadValues(PartKind kind, const Component& c, std::array<float, kPartValues>& v) {
    switch (kind) {
    case PartKind::Other:
        break;
    case PartKind::Rect: {
        const std::array<float, 8> rect = RectValues(static_cast<const RectTransform&>(c));
        v = {};
        std::copy(rect.begin(), rect.end(), v.begin());
        break;
    }
    case PartKind::Group: {
        const auto& g = static_cast<const CanvasGroup&>(c);
        v = {AsValue(g.interactable), AsValue(g.blocksPointer), AsValue(g.ignoreOuterGroups)};
        break;
    }
    case PartKind::Layout: {
        const auto& l = static_cast<const LayoutGroup&>(c);
        v = {l.padding.left,
             l.padding.right,
             l.padding.top,
             l.padding.bottom,
             l.spacing,
             static_cast<float>(l.alignment),
             AsValue(l.sizeChildWidth),
             AsValue(l.sizeChildHeight),
             AsValue(l.spreadWidth),
             AsValue(l.spreadHeight),
             AsValue(l.reversed)};
        break;
    }
    case PartKind::Item: {
        const auto& i = static_cast<const LayoutItem&>(c);
        v = {AsValue(i.ignored), i.preferredWidth, i.preferredHeight, i.flexibleWidth, i.flexibleHeight};
        break;
    }
    case PartKind::Graphic:
        v = {AsValue(static_cast<const UiGraphic&>(c).hitTarget)};
        break;
    case PartKind::Canvas: {
        const auto& k = static_cast<const Canvas&>(c);
        v = {static_cast<float>(k.drawOrder),
             static_cast<float>(k.scaling),
             k.fixedPixelsPerUnit,
             k.designSize.x,
             k.designSize.y,
             k.heightWeight};
        break;
    }
    }
}

bool Walked(const SceneObject* child) {
    return child != nullptr && child->ActiveInHierarchy() && !child->IsDestroyed();
}

// Records `object` (walked or not) as the next node of `layout`.
void RecordNode(CanvasLayout& layout, SceneObject* object) {
    NodeRecord node;
    if (object != nullptr) {
        node.identity = object->LifetimeToken().get();
        layout.keep.push_back(object->LifetimeToken());
    }
    node.walked = Walked(object);
    if (node.walked) {
        const Transform& t = object->GetTransform();
        node.position = t.LocalPosition().XY();
        node.scale = t.LocalScale().XY();
        node.childCount = static_cast<std::uint32_t>(object->ChildCount());
        node.partCount = static_cast<std::uint32_t>(object->Components().size());
        layout.poses.push_back({node.identity, &t, node.position, node.scale});
        for (const auto& c : object->Components()) {
            PartRecord part;
            part.component = c.get();
            part.identity = c->LifetimeToken().get();
            layout.keep.push_back(c->LifetimeToken());
            part.kind = KindOf(*c);
            part.enabled = c->Enabled();
            part.destroyed = c->IsDestroyed();
            ReadValues(part.kind, *c, part.values);
            layout.parts.push_back(part);
            if (part.kind != PartKind::Other && !part.destroyed) {
                layout.values.push_back({part.identity, part.component, part.kind, part.values});
            }
        }
    }
    layout.nodes.push_back(node);
}

// Records the walked `object` and what is under it, in the order Unchanged reads them.
void RecordTree(SceneObject& object, CanvasLayout& layout, std::size_t& count) {
    RecordNode(layout, &object);
    ++count;
    if (!layout.nodes.back().walked) {
        return;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject* child = object.Child(i);
        if (Walked(child)) {
            RecordTree(*child, layout, count);
        } else {
            RecordNode(layout, child);
            ++count;
        }
    }
}

// Whether `object` and what is under it read as the recorded nodes from `node` on; advances
// the cursors past them.
bool Unchanged(const SceneObject* object, const CanvasLayout& layout, std::size_t& node, std::size_t& part) {
    if (node >= layout.nodes.size()) {
        return false;
    }
    const NodeRecord& n = layout.nodes[node++];
    const bool walked = Walked(object);
    if (walked != n.walked) {
        return false;
    }
    if (!walked) {
        return true; // an object the layout skips: which one it is does not matter
    }
    if (object->LifetimeToken().get() != n.identity) {
        return false;
    }
    const Transform& t = object->GetTransform();
    const Vec2 position = t.LocalPosition().XY();
    const Vec2 scale = t.LocalScale().XY();
    const auto& components = object->Components();
    if (position.x != n.position.x || position.y != n.position.y || scale.x != n.scale.x ||
        scale.y != n.scale.y || object->ChildCount() != n.childCount || components.size() != n.partCount) {
        return false;
    }
    for (const auto& c : components) {
        const PartRecord& p = layout.parts[part++];
        if (c.get() != p.component || !p.identity->alive) {
            return false;
        }
        if (p.kind == PartKind::Other) {
            continue;
        }
        if (c->Enabled() != p.enabled || c->IsDestroyed() != p.destroyed) {
            return false;
        }
        std::array<float, kPartValues> values{};
        ReadValues(p.kind, *c, values);
        if (std::memcmp(values.data(), p.values.data(), sizeof(values)) != 0) {
            return false;
        }
    }
    for (std::size_t i = 0; i < n.childCount; ++i) {
        if (!Unchanged(object->Child(i), layout, node, part)) {
            return false;
        }
    }
    return true;
}

// Whether laying `canvas` out again, on a screen of `width` x `height`, would read what its
// last layout read.
bool StillLaidOut(const Canvas& canvas, const CanvasLayout& layout, int width, int height) {
    if (canvas.LifetimeToken().get() != layout.canvas || canvas.drawOrder != layout.drawOrder ||
        width != layout.screenWidth || height != layout.screenHeight) {
        return false;
    }
    std::size_t node = 0;
    std::size_t part = 0;
    return Unchanged(&canvas.Object(), layout, node, part) && node == layout.nodes.size() &&
           part == layout.parts.size();
}

// Whether the part `w` watches still has the recorded fields, bit for bit as ReadValues gives
// them. Rectangles and graphics, nearly every part, are compared in place.
bool StillReads(const ValueWatch& w) {
    switch (w.kind) {
    case PartKind::Rect: {
        const std::array<float, 8> now = RectValues(static_cast<const RectTransform&>(*w.component));
        return std::memcmp(now.data(), w.values.data(), sizeof(now)) == 0;
    }
    case PartKind::Graphic:
        return AsValue(static_cast<const UiGraphic&>(*w.component).hitTarget) == w.values[0];
    default: {
        std::array<float, kPartValues> now{};
        ReadValues(w.kind, *w.component, now);
        return std::memcmp(now.data(), w.values.data(), sizeof(now)) == 0;
    }
    }
}

// Whether the watched poses and fields of `layout` still read as recorded.
bool WatchesHold(const CanvasLayout& layout) {
    for (const PoseWatch& w : layout.poses) {
        if (!w.identity->alive) {
            return false;
        }
        const Vec2 position = w.transform->LocalPosition().XY();
        const Vec2 scale = w.transform->LocalScale().XY();
        if (position.x != w.position.x || position.y != w.position.y || scale.x != w.scale.x ||
            scale.y != w.scale.y) {
            return false;
        }
    }
    for (const ValueWatch& w : layout.values) {
        if (!w.identity->alive || !StillReads(w)) {
            return false;
        }
    }
    return true;
}

// Whether every root canvas's last layout still stands without walking the trees: nothing
// that changes which objects and parts a walk meets has happened since the last check
// through, and the fields such a walk reads are as recorded.
bool LayoutsSettled(const CanvasState& s, int width, int height) {
    if (!s.checked.known || s.checked.activityChanges != Engine::ActivityChanges() ||
        s.checked.shapeChanges != TreeShape::Changes() || s.roots.size() != s.layouts.size()) {
        return false;
    }
    for (std::size_t i = 0; i < s.roots.size(); ++i) {
        const CanvasLayout& layout = s.layouts[i];
        if (layout.canvas == nullptr || !layout.canvas->alive || s.roots[i]->drawOrder != layout.drawOrder ||
            width != layout.screenWidth || height != layout.screenHeight || !WatchesHold(layout)) {
            return false;
        }
    }
    return true;
}

// Lays `canvas` out (parents before their children's frames are worked out, so the frames met
// on the way are the laid-out ones) on a screen of `width` x `height`, and records what it read
// and the hit targets it found.
void LayOut(Canvas& canvas, CanvasLayout& layout, int width, int height) {
    layout.canvas = canvas.LifetimeToken().get();
    layout.drawOrder = canvas.drawOrder;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.nodes.clear();
    layout.parts.clear();
    layout.keep.clear();
    layout.hits.clear();
    layout.poses.clear();
    layout.values.clear();
    layout.keep.push_back(canvas.LifetimeToken());
    int index = 0;
    WalkCanvas(canvas, [&](SceneObject& object, const UiFrame& frame, const CanvasGroup::State& state) {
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
                layout.hits.push_back(
                    {Ref<SceneObject>(&object), frame.ScreenRect(), canvas.drawOrder, index});
            }
        });
    });
    // Recorded after the walk: what the layout wrote is what the next check must find.
    std::size_t next = 0;
    RecordTree(canvas.Object(), layout, next);
}

// UpdateLayouts as the canvases' own screen pass runs it: that pass is in place already.
void UpdateLayoutsInPass() {
    CanvasState& s = S();
    const int width = Display::Width();
    const int height = Display::Height();
    bool changed = false;
    if (!LayoutsSettled(s, width, height)) {
        // Counted before the walk: a change made while laying out is found by the next check.
        const CheckedTree seen{true, Engine::ActivityChanges(), TreeShape::Changes()};
        // Taken out while in use, so a layout group that asks for layouts itself finds its own list.
        std::vector<Canvas*> roots = std::move(s.roots);
        CollectRoots(roots);
        changed = roots.size() != s.layouts.size();
        if (changed) {
            s.layouts.resize(roots.size());
        }
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (!StillLaidOut(*roots[i], s.layouts[i], width, height)) {
                LayOut(*roots[i], s.layouts[i], width, height);
                ++s.layoutRuns;
                changed = true;
            }
        }
        s.roots = std::move(roots);
        s.checked = seen;
    }
    if (changed || !s.hitListValid) {
        s.hitList.clear();
        for (const CanvasLayout& layout : s.layouts) {
            s.hitList.insert(s.hitList.end(), layout.hits.begin(), layout.hits.end());
        }
        ++s.hitListGeneration;
    }
    s.hitListFrame = Time::Get().frameCount;
    s.hitListDeliveries = UiDispatch::Deliveries();
    s.hitListValid = true;
}

void DrawAllInPass(ScreenDraw& screen) {
    UpdateLayoutsInPass();
    Selectable::RefreshAllLooks();
    for (Canvas* canvas : Canvas::RootCanvases()) {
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
    std::vector<Canvas*> out;
    CollectRoots(out);
    return out;
}

void Canvas::UpdateLayouts() {
    EnsureScreenPass();
    UpdateLayoutsInPass();
}

std::uint64_t Canvas::LayoutRuns() {
    return S().layoutRuns;
}

UiHit Canvas::HitTestLaidOut(Vec2 screen) {
    const CanvasState& s = S();
    if (!s.hitListValid || s.hitListFrame != Time::Get().frameCount ||
        s.hitListDeliveries != UiDispatch::Deliveries()) {
        return HitTest(screen);
    }
    CanvasState& m = S();
    if (m.lastHitGeneration == m.hitListGeneration && m.lastHitScreen.x == screen.x &&
        m.lastHitScreen.y == screen.y && (!m.lastHit.object.IsStale())) {
        return m.lastHit;
    }
    // The last one drawn on top: the highest draw order, then the latest in tree order.
    const HitCandidate* top = nullptr;
    for (const HitCandidate& c : s.hitList) {
        if (c.object && c.rect.Contains(screen) && (top == nullptr || c.drawOrder >= top->drawOrder)) {
            top = &c;
        }
    }
    m.lastHit = top == nullptr ? UiHit{} : UiHit{top->object, screen, top->drawOrder, top->index};
    m.lastHitScreen = screen;
    m.lastHitGeneration = m.hitListGeneration;
    return m.lastHit;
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
    EnsureScreenPass();
    DrawAllInPass(screen);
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
    const SceneObject* parent = object.Parent();
    return Apply(parent != nullptr ? Combined(*parent) : State{}, object);
}

bool CanvasGroup::CombinedInteractable(const SceneObject& object) {
    // From the object up: a group that is not interactable settles it; one that ignores the
    // groups outside it ends the walk (the groups on its own object still count).
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (!o->MayHaveComponent<CanvasGroup>()) {
            continue;
        }
        bool outerIgnored = false;
        for (const auto& c : o->Components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (g == nullptr || g->IsDestroyed() || !g->Enabled()) {
                continue;
            }
            if (!g->interactable) {
                return false;
            }
            outerIgnored = outerIgnored || g->ignoreOuterGroups;
        }
        if (outerIgnored) {
            return true;
        }
    }
    return true;
}

} // namespace varo
