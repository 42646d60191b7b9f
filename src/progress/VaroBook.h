#pragma once

#include "framework/VaroMono.h"
#include "platform/Ref.h"

#include <string>

namespace varo {

class Body;
class SceneObject;

// A book that frees a power zone: the hero taking it shows `PowerZone`. A level reset puts the
// book back where it was but leaves it taken.
class VaroBook : public VaroMono {
public:
    std::string m_CubeExplosion; // template spawned where the book was taken
    Ref<SceneObject> PowerZone;  // inactive until the book is taken

    void OnTriggerEnter(Collider& other) override;

protected:
    void Init() override;
    void Pause() override {}
    void UnPause() override {}

private:
    Ref<Body> m_rigidB;
};

} // namespace varo
