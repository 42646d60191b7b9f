/*
 * Keeps one recorded cursor component and hands its sprite's texture to the platform as the mouse
 * cursor. OnCreate claims the singleton slot, OnFirstFrame applies the picture from scene data,
 * SetCursor swaps it later, and OnDestroy releases the slot.
 */
#include "screen/CursorTexture.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"

namespace varo {

decltype(CursorTexture::s_instance) CursorTexture::s_instance;

VARO_REGISTER_COMPONENT(CursorTexture) {
    type.Field("texCursor", &CursorTexture::texCursor);
}

CursorTexture* CursorTexture::Instance() {
    return s_instance.GetOrCreate(
        [] { return &SceneObject::Create("CursorTexture").AddComponent<CursorTexture>(); });
}

void CursorTexture::SetCursor(const SpriteHandle& newTex) {
    CursorTexture* instance = s_instance.Get();
    if (instance == nullptr || newTex.Empty() || newTex == instance->texCursor) {
        return;
    }
    instance->texCursor = newTex;
    instance->Apply();
}

void CursorTexture::OnCreate() {
    s_instance.Claim(*this);
}

void CursorTexture::OnFirstFrame() {
    // A duplicate that did not get the slot must not put its own picture over the recorded one's.
    if (s_instance.IsRecorded(*this) && !texCursor.Empty()) {
        Apply();
    }
}

void CursorTexture::OnDestroy() {
    s_instance.Release(*this);
}

void CursorTexture::Apply() const {
    const Sprite* sprite = texCursor.Get();
    if (sprite == nullptr || sprite->texture == nullptr) {
        return; // the library has logged the missing picture
    }
    Input::SetCursorImage(sprite->texture, {0.0f, 0.0f});
}

} // namespace varo
