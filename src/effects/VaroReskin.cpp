/*
 * Swaps a scene's art between skins by matching what each object shows against table rows that
 * hold one slot per skin. SetSkin and NextSkin lead to Ui_Skin, which stores the skin, repairs the
 * rows and sends the scene's roots through the recursive Reskin, where each valid row is tried on
 * each object. Objects keep no record of their skin: the art they show is the only key, so art
 * absent from the table stays as it is.
 */
#include "effects/VaroReskin.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/terrain/PathTerrain.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroReskin) {
    type.Field("m_Sprites", &VaroReskin::m_Sprites)
        .Field("m_TerrainMaterials", &VaroReskin::m_TerrainMaterials)
        .Field("m_Skin", &VaroReskin::m_Skin)
        .Operation("SetSkin", &VaroReskin::SetSkin)
        .Operation("NextSkin", &VaroReskin::NextSkin)
        .Operation("Rectify", &VaroReskin::Rectify);
}

void VaroReskinSpriteEntry::Apply(VaroSkin a_skin, SceneObject& a_go) const {
    const int s = static_cast<int>(a_skin);
    for (SpriteRenderer* renderer : a_go.GetComponents<SpriteRenderer>()) {
        for (int k = 0; k < SkinCount; ++k) {
            // Sprites match by name, while terrain materials below match by comparing handles.
            if (k != s && renderer->sprite.Name() == GetSkin(k).Name()) {
                renderer->sprite = GetSkin(s);
            }
        }
    }
}

void VaroReskinTerrainMaterialEntry::Apply(VaroSkin a_skin, SceneObject& a_go) const {
    const int s = static_cast<int>(a_skin);
    for (PathTerrain* terrain : a_go.GetComponents<PathTerrain>()) {
        for (const TerrainMaterialHandle& other : GetOtherSkins(s)) {
            if (terrain->TerrainMaterialOf() == other) {
                terrain->SetTerrainMaterial(GetSkin(s));
            }
        }
    }
}

void VaroReskin::Ui_Skin(VaroSkin a_skin) {
    m_Skin = a_skin;
    Rectify();
    Scene* scene = Object().GetScene();
    if (scene == nullptr) {
        return;
    }
    for (const auto& root : scene->Roots()) {
        // This spares a table that sits on a root; deeper down, the same test in Reskin ends the
        // walk there.
        if (root.get() != &Object()) {
            Reskin(*root);
        }
    }
}

void VaroReskin::Rectify() {
    for (auto& entry : m_Sprites) {
        // Only a row with no slots at all is refilled. One with a single slot keeps it and is
        // passed over by CheckValid, which wants exactly two.
        if (entry.m_Obj.empty()) {
            entry.m_Obj.resize(IVaroReskinEntry::SkinCount);
        }
    }
    for (auto& entry : m_TerrainMaterials) {
        if (entry.m_Obj.empty()) {
            entry.m_Obj.resize(IVaroReskinEntry::SkinCount);
        }
    }
}

void VaroReskin::SetSkin(int a_skin) {
    if (a_skin < 0 || a_skin >= static_cast<int>(VaroSkin::_Count)) {
        Log::Warning("VaroReskin: there is no skin " + std::to_string(a_skin));
        return;
    }
    Ui_Skin(static_cast<VaroSkin>(a_skin));
}

void VaroReskin::NextSkin() {
    // Wraps at the end: from Mossy, (1 + 1) % 2 gives 0, Wind.
    SetSkin((static_cast<int>(m_Skin) + 1) % static_cast<int>(VaroSkin::_Count));
}

void VaroReskin::Reskin(SceneObject& object) const {
    if (&object == &Object()) {
        return; // the table's own objects keep what they show
    }
    for (const auto& entry : m_Sprites) {
        entry.ApplyIfValid(m_Skin, object);
    }
    for (const auto& entry : m_TerrainMaterials) {
        entry.ApplyIfValid(m_Skin, object);
    }
    for (const auto& child : object.ChildrenStorage()) {
        Reskin(*child);
    }
}

} // namespace varo
