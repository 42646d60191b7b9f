#pragma once

#include "effects/VaroSkin.h"
#include "platform/Component.h"
#include "platform/render/Sprite.h"
#include "platform/terrain/TerrainMaterial.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace varo {

class SceneObject;

// One row of the skin table: the same thing in each skin.
class IVaroReskinEntry {
public:
    static constexpr int SkinCount = 2;

    virtual ~IVaroReskinEntry() = default;
    // The kind of thing the row swaps; null for a row of no kind.
    virtual const std::type_info* GetEntryType() const { return nullptr; }
    virtual bool CheckValid() const { return true; }
    virtual void Apply(VaroSkin, SceneObject&) const {}
    void ApplyIfValid(VaroSkin a_skin, SceneObject& a_go) const {
        if (CheckValid()) {
            Apply(a_skin, a_go);
        }
    }
};

// A row of T, one slot per skin. A slot is set when it names something.
template <class T>
class VaroReskinEntry : public IVaroReskinEntry {
public:
    std::vector<T> m_Obj = std::vector<T>(SkinCount);

    const std::type_info* GetEntryType() const override { return &typeid(T); }
    bool CheckValid() const override {
        if (m_Obj.size() != SkinCount) {
            return false;
        }
        for (const T& slot : m_Obj) {
            if (slot.Empty()) {
                return false;
            }
        }
        return true; // every slot holds a T: one run-time type
    }
    const T& GetSkin(int a_skin) const { return m_Obj[static_cast<std::size_t>(a_skin)]; }
    std::vector<T> GetOtherSkins(int a_skin) const {
        std::vector<T> others;
        if (m_Obj.size() < 2) {
            return others;
        }
        for (std::size_t i = 0; i < m_Obj.size(); ++i) {
            if (static_cast<int>(i) != a_skin) {
                others.push_back(m_Obj[i]);
            }
        }
        return others;
    }
};

// Sprites: every sprite renderer showing another skin's sprite shows this skin's.
class VaroReskinSpriteEntry : public VaroReskinEntry<SpriteHandle> {
public:
    void Apply(VaroSkin a_skin, SceneObject& a_go) const override;

    template <class F>
    static void Describe(F& f) {
        f.Field("m_Obj", &VaroReskinSpriteEntry::m_Obj);
    }
};

// Terrain materials: every path terrain drawn with another skin's material takes this skin's.
class VaroReskinTerrainMaterialEntry : public VaroReskinEntry<TerrainMaterialHandle> {
public:
    void Apply(VaroSkin a_skin, SceneObject& a_go) const override;

    template <class F>
    static void Describe(F& f) {
        f.Field("m_Obj", &VaroReskinTerrainMaterialEntry::m_Obj);
    }
};

// The skin table of a level. Changing the skin swaps, in every object of the scene but this
// one's own subtree, each sprite and terrain material of the other skin for the chosen one's.
class VaroReskin : public Component {
public:
    std::vector<VaroReskinSpriteEntry> m_Sprites;
    std::vector<VaroReskinTerrainMaterialEntry> m_TerrainMaterials;
    VaroSkin m_Skin = VaroSkin::Wind;

    VaroSkin Ui_Skin() const { return m_Skin; }
    void Ui_Skin(VaroSkin a_skin);
    // Gives every row that has lost its slots two empty ones.
    void Rectify();
    // By number (0 Wind, 1 Mossy), for scene data and keys; other numbers are refused.
    void SetSkin(int a_skin);
    void NextSkin();

private:
    void Reskin(SceneObject& object) const;
};

} // namespace varo
