/*
 * Puts the picture for the current language on the object's UiImage, when enabled and at each
 * language change published while it stays enabled.
 */
#include "localisation/ImageSwap.h"

#include "localisation/LanguageOption.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/UiGraphic.h"

namespace varo {

VARO_REGISTER_COMPONENT(ImageSwap) {
    type.Field("Traduction", &ImageSwap::Traduction);
}

const ImageSwap::ImgLang* ImageSwap::Choose(const std::vector<ImgLang>& pictures, Language device) {
    for (const ImgLang& p : pictures) {
        if (p.lang == device) {
            return &p;
        }
    }
    if (pictures.empty()) {
        return nullptr;
    }
    // This loop runs to the end, so the last English entry wins, whereas the exact match above
    // takes the first. With only French and German listed, an Italian device gets whichever comes
    // first.
    const ImgLang* english = nullptr;
    for (const ImgLang& p : pictures) {
        if (p.lang == Language::English) {
            english = &p;
        }
    }
    return english != nullptr ? english : &pictures.front();
}

void ImageSwap::OnEnable() {
    LanguageOption::Changed().Subscribe(*this, [this] { Show(); });
    // Showing at once picks up a language change that happened while the component was disabled
    // and not subscribed.
    Show();
}

void ImageSwap::OnDisable() {
    LanguageOption::Changed().Unsubscribe(*this);
}

void ImageSwap::Show() {
    // The image is looked up once, on the first call; without one, or with an empty list, nothing
    // is changed.
    if (!init) {
        refer.Reset(Object().GetComponent<UiImage>());
        init = true;
    }
    UiImage* image = refer.Get();
    const ImgLang* chosen = Choose(Traduction, AppServices::SystemLanguage());
    if (image != nullptr && chosen != nullptr) {
        image->SetSprite(chosen->sprite);
    }
}

} // namespace varo
