/*
 * Writes one journal line for each overridden hook that reaches the component, so a test can
 * compare the whole sequence, across several recorders, with an expected list.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace varo::test {

// Records every hook call as "name:Hook" into a shared journal.
class HookRecorder : public Component {
public:
    HookRecorder() = default;
    HookRecorder(std::vector<std::string>* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnFirstFrame() override { Note("OnFirstFrame"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnAfterFrame() override { Note("OnAfterFrame"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;

private:
    void Note(const char* hook) {
        // A default-built recorder has no journal and stays silent; with a journal and the name
        // "a", OnFrame appends "a:OnFrame".
        if (m_journal) {
            m_journal->push_back(m_name + ":" + hook);
        }
    }
};

} // namespace varo::test
