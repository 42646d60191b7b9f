#pragma once

#include "platform/Component.h"
#include "platform/FieldCodec.h"

#include <array>
#include <span>
#include <string>

namespace varo {

class SceneObject;

// Depth to drawing layer: an order computed from depth lands in one of four layers, each of
// which holds a band of 500 orders.
struct AutoSortingLayer {
    static constexpr std::array<int, 3> SortingOrderData{-500, 0, 500};
    static constexpr std::array<const char*, 4> SortingLayerData{"Background", "ground", "Foreground",
                                                                 "Other"};

    // The layer for `sortingOrder`, which becomes the order within that layer.
    static std::string ConvertSortingOrderToLayer(int& sortingOrder);
};

// Sorts its object's sprites (and those below it) into the drawing layers by their depth, once
// when it becomes active (then removes itself unless `autoDestroy` is off) and whenever the
// depth changes after that.
class AdvanceSpriteOrderByZ : public Component {
public:
    bool autoDestroy = true;
    float _lastZPosition = 0.0f;

    // Takes the target's own order off every sprite below it and puts them in "Default".
    static void Reset(SceneObject& target, bool forcing);
    // Reset, then the order and layer of the target's depth on every sprite below it.
    static void Order(SceneObject& target, bool forcing);

    void OnEnable() override;
    void OnFrame() override;
};

// Puts the renderer of its object in one of the mesh layers on its first frame.
class MeshSortingLayer : public Component {
public:
    enum class MyOptions {
        BKG = 0,
        Background = 1,
        Ground = 2,
        Ground_Back = 3,
        Character = 4,
        Ground_Fore = 5,
        Foreground = 6
    };

    MyOptions SortingLayers = MyOptions::BKG;

    void SetByName(const std::string& name);
    void OnFirstFrame() override;
};

inline std::span<const EnumEntry> DescribeEnum(MeshSortingLayer::MyOptions) {
    static const EnumEntry entries[] = {{"BKG", 0},         {"Background", 1}, {"Ground", 2},
                                        {"Ground_Back", 3}, {"Character", 4},  {"Ground_Fore", 5},
                                        {"Foreground", 6}};
    return entries;
}

// Puts the trail of its object in "Ground_Fore" on its first frame.
class TrailSortingLayer : public Component {
public:
    void OnFirstFrame() override;
};

// Puts the particle system of its object in `sortingLayerName` on its first frame.
class SetParticleSortingLayer : public Component {
public:
    std::string sortingLayerName;
    void OnFirstFrame() override;
};

} // namespace varo
