#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/app/AppServices.h"
#include "platform/render/Sprite.h"

#include <vector>

namespace varo {

class UiImage;

// A UI picture per language (a title with words drawn in, a flag): the device language's picture,
// else the last English one, else the first.
class ImageSwap : public Component {
public:
    struct ImgLang {
        SpriteHandle sprite;
        Language lang = Language::English;
        template <class F>
        static void Describe(F& f) {
            f.Field("sprite", &ImgLang::sprite).Field("lang", &ImgLang::lang);
        }
    };

    std::vector<ImgLang> Traduction;
    Ref<UiImage> refer;
    bool init = false;

    // The entry for `device`; null for an empty list.
    static const ImgLang* Choose(const std::vector<ImgLang>& pictures, Language device);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show();
};

} // namespace varo
