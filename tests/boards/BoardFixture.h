/*
 * Gives the board tests a kit for building small levels without level data: boards with a paint
 * camera and spawn point, the ends that link them, a hero, a main camera and painted power zones.
 * A test usually makes its boards first, then joins them with MakeBoardEnd, which needs the parts
 * of one board and a pointer to the next.
 */
#pragma once

#include "boards/VaroBoard.h"
#include "boards/VaroBoardEnd.h"
#include "boards/VaroEndLevel.h"
#include "boards/VaroHeroSpawn.h"
#include "boards/VaroPainter2.h"
#include "camera/VaroCamera.h"
#include "camera/VaroManageCamera.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/SceneLoader.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

namespace varo::test {

// Boards built in code: each board's object is made inactive, filled, then switched on, so its
// start-up sees its fields as level data would set them.
class BoardTest : public EngineTest {
protected:
    // Plain pointers into the scene, which owns the objects; they dangle once the board's object
    // is destroyed.
    struct BoardParts {
        VaroBoard* board = nullptr;
        Camera* paint = nullptr;
        VaroHeroSpawn* spawn = nullptr;
        SceneObject* object = nullptr;
    };

    // A board centred on `center`, its paint camera 10 units in front, its spawn at the left.
    BoardParts MakeBoard(const std::string& name, Vec3 center, bool isDefault, bool activate = true) {
        BoardParts parts;
        SceneObject& object = Make(name);
        object.SetActive(false);
        object.GetTransform().SetPosition(center);
        SceneObject& cam = Make("PaintCamera", &object);
        // The board's centre is added again although the camera is a child, because SetPosition
        // takes a world position. For a centre at x = 30 the spawn below lands at x = 27.
        cam.GetTransform().SetPosition(center + Vec3{0, 0, -10});
        parts.paint = &cam.AddComponent<Camera>();
        SceneObject& spawn = Make("Spawn", &object);
        spawn.GetTransform().SetPosition(center + Vec3{-3, 0, 0});
        parts.spawn = &spawn.AddComponent<VaroHeroSpawn>();
        parts.board = &object.AddComponent<VaroBoard>();
        parts.board->PaintCamera = parts.paint;
        parts.board->SpawnPoint = parts.spawn;
        parts.board->DefaultBoard = isDefault;
        parts.object = &object;
        // Pass activate = false to set more fields first; the caller must then switch the object
        // on.
        if (activate) {
            object.SetActive(true);
        }
        return parts;
    }

    // Hangs the end under the board it leaves. No position is set here, so the caller moves it to
    // where the hero should cross.
    VaroBoardEnd* MakeBoardEnd(BoardParts& from, VaroBoard* next) {
        SceneObject& end = Make("End", from.object);
        end.SetActive(false);
        end.AddComponent<BoxCollider>().isTrigger = true;
        auto& boardEnd = end.AddComponent<VaroBoardEnd>();
        // Set while the object is still inactive, so the end starts up already knowing its target.
        boardEnd.NextBoard = next;
        end.SetActive(true);
        return &boardEnd;
    }

    // Returns null if the model cannot be instantiated or has no VaroHero, so callers should
    // assert on the result.
    VaroHero* MakeHero() {
        SceneObject* hero = SceneLoader::Instantiate("Hero");
        return hero != nullptr ? hero->GetComponent<VaroHero>() : nullptr;
    }

    // A main camera that follows, as the level's camera does.
    VaroCamera* MakeMainCamera(Vec3 at) {
        SceneObject& object = Make("MainCamera");
        object.GetTransform().SetPosition(at);
        object.AddComponent<Camera>();
        // Unlike a board, this object is active throughout, so its position and Camera are in
        // place before VaroCamera joins it.
        return &object.AddComponent<VaroCamera>();
    }

    // The model must exist and carry a VaroPowerZone, as neither is checked. The protection flag
    // is set only after instantiation.
    VaroPowerZone* Paint(const std::string& model, Vec3 at, bool isProtected = false) {
        InstantiateOptions options;
        options.position = at;
        SceneObject* object = SceneLoader::Instantiate(model, options);
        VaroPowerZone* zone = object->GetComponent<VaroPowerZone>();
        zone->m_preventDelete = isProtected;
        return zone;
    }
};

} // namespace varo::test
