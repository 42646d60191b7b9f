#pragma once

#include "platform/Component.h"
#include "platform/SceneSingleton.h"
#include "platform/render/Sprite.h"

namespace varo {

// The game's mouse cursor picture, one per game. It lives in the permanent root scene, so it
// stays across the content scenes; a copy in a later scene removes itself. The picture's
// top-left corner is the hot spot.
class CursorTexture : public Component {
public:
    SpriteHandle texCursor; // scene data; empty keeps the system cursor

    // The recorded instance; else one found in the loaded scenes; else a new object carrying one.
    static CursorTexture* Instance();
    // Applies `newTex` when there is an instance and the picture is set and new.
    static void SetCursor(const SpriteHandle& newTex);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void Apply() const;

    static SceneSingleton<CursorTexture,
                          SingletonRules{
                              .scanScenes = true,
                              .duplicate = SingletonRules::Duplicate::RemoveComponent,
                          }>
        s_instance;
};

} // namespace varo
