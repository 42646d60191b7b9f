#include "screen/UILayer_RateMe.h"

#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/app/LinkOpener.h"
#include "screen/RateMeDispatcher.h"

namespace varo {

VARO_REGISTER_COMPONENT(UILayer_RateMe) {
    type.Base<UILayer>()
        .Field("storePageGoogle", &UILayer_RateMe::storePageGoogle)
        .Operation("Show", &UILayer_RateMe::Show)
        .Operation("Back", &UILayer_RateMe::Back);
}

void UILayer_RateMe::Show() {
    RateMeDispatcher* dispatcher = RateMeDispatcher::Instance();
    // A link the opener refuses (none set, or not a web link) opened nothing: the prompt may
    // come back rather than count as answered.
    if (LinkOpener::Open(storePageGoogle)) {
        dispatcher->ExplorerOpened();
    } else {
        Log::Warning("[UILayer_RateMe] the store page \"" + storePageGoogle + "\" could not be opened");
    }
    dispatcher->Canceled();
}

void UILayer_RateMe::Back() {
    RateMeDispatcher::Instance()->Canceled();
}

} // namespace varo
