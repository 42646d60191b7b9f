#pragma once

#include "platform/Layers.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ShapeColliders.h"
#include "support/EngineFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace varo::test {

// Writes every trigger and contact event of its object as "object:Event:other" into a journal,
// and keeps the last contact seen.
class EventJournal : public Component {
public:
    explicit EventJournal(std::vector<std::string>* journal = nullptr) : m_journal(journal) {}

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnContactEnter(const Contact& c) override { NoteContact("ContactEnter", c); }
    void OnContactStay(const Contact& c) override { NoteContact("ContactStay", c); }
    void OnContactExit(const Contact& c) override { NoteContact("ContactExit", c); }

    std::optional<Contact> lastContact;
    std::optional<Contact> enterContact;

private:
    void Note(const char* what, const Collider& other) {
        if (m_journal) {
            m_journal->push_back(Object().Name() + ":" + what + ":" + other.Object().Name());
        }
    }
    void NoteContact(const char* what, const Contact& c) {
        lastContact = c;
        if (std::string(what) == "ContactEnter") {
            enterContact = c;
        }
        Note(what, *c.otherCollider);
    }
    std::vector<std::string>* m_journal;
};

// How a test object moves: no body (placed by its transform), or a body of that type.
enum class Mover { None, Dynamic, Kinematic, Static };

// One physics step per frame, so Step(n) runs exactly n steps.
class PhysicsTest : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.fixedFrameTime = 0.02f;
        return config;
    }

    // An object at `position` with a box collider and, unless Mover::None, a body.
    SceneObject& Box(const std::string& name, Vec2 position, Vec2 size, Mover mover = Mover::None,
                     bool trigger = false) {
        SceneObject& o = Make(name);
        o.GetTransform().SetPosition({position.x, position.y, 0.0f});
        if (mover != Mover::None) {
            Body& body = o.AddComponent<Body>();
            body.bodyType = mover == Mover::Dynamic     ? BodyType::Dynamic
                            : mover == Mover::Kinematic ? BodyType::Kinematic
                                                        : BodyType::Static;
        }
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }

    EventJournal& Journal(SceneObject& o) { return o.AddComponent<EventJournal>(&journal); }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    std::size_t Count(const std::string& entry) const {
        std::size_t n = 0;
        for (const auto& e : journal) {
            n += e == entry ? 1u : 0u;
        }
        return n;
    }

    std::vector<std::string> journal;
};

} // namespace varo::test
