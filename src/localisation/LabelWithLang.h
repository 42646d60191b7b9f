#pragma once

#include "localisation/DictionnaryBase.h"
#include "platform/Component.h"

#include <string>

namespace varo {

// A UI text that shows a line of the dictionary: its `key`, or the key name typed into the text
// itself (`useTextAsKey`). Refreshed when the player changes the language.
class LabelWithLang : public Component {
public:
    DictionnaryBase::Keys key = DictionnaryBase::Keys::SUBTITTLE;
    bool useTextAsKey = false;

    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void Show();
    std::string m_keyText; // the text the scene data gave, when it names the key
    bool m_keyRead = false;
};

} // namespace varo
