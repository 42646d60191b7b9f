/*
 * Decides on its first frame whether to open a rating prompt, then leads the player through it.
 * The stored state picks how many starts to wait and the stored counter says how many have passed.
 * Once enough have, StartRateMe opens the enjoy page, whose answer leads to the rating page or the
 * feedback page. A final answer or a quit ends in Hide, which stores the next state and closes the
 * panels.
 */
#include "screen/RateMe.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/app/LinkOpener.h"
#include "platform/files/Preferences.h"

namespace varo {

VARO_REGISTER_COMPONENT(RateMe) {
    type.Field("storePageGoogle", &RateMe::storePageGoogle)
        .Field("storePageApple", &RateMe::storePageApple)
        .Field("storePageAmazon", &RateMe::storePageAmazon)
        .Field("container", &RateMe::container)
        .Field("firstPopUp", &RateMe::firstPopUp)
        .Field("delayedPopUp", &RateMe::delayedPopUp)
        .Field("remindLaterPopUp", &RateMe::remindLaterPopUp)
        .Field("emailAddress", &RateMe::emailAddress)
        .Field("subject", &RateMe::subject)
        .Field("text", &RateMe::text)
        .Field("rateMe", &RateMe::rateMe)
        .Field("feedback", &RateMe::feedback)
        .Field("enjoy", &RateMe::enjoy)
        .Operation("EnjoyResponse", &RateMe::EnjoyResponse)
        .Operation("FeedBackResponse", &RateMe::FeedBackResponse)
        .Operation("RateMeResponse", &RateMe::RateMeResponse)
        .Operation("SendEmail", &RateMe::SendEmail)
        .Operation("StorePage", &RateMe::StorePage);
}

namespace {

constexpr const char* k_StateKey = "shown";
constexpr const char* k_StartsKey = "rateme";

void SetShown(const Ref<SceneObject>& ref, bool shown) {
    if (SceneObject* object = ref.Get()) {
        object->SetActive(shown);
    }
}

} // namespace

void RateMe::OnFirstFrame() {
    const int state = Preferences::GetInt(k_StateKey);
    const int starts = Preferences::GetInt(k_StartsKey);
    int threshold = 0;
    switch (static_cast<WaitPopUp>(state)) {
    case WaitPopUp::FIRST:
        threshold = firstPopUp;
        break;
    case WaitPopUp::DELAYED:
        threshold = delayedPopUp;
        break;
    case WaitPopUp::LATER:
        threshold = remindLaterPopUp;
        break;
    case WaitPopUp::NEVER:
        return;
    default: // shown and not answered: again at once
        StartRateMe();
        return;
    }
    // With a threshold of 7 and a count from 0, the first seven starts only raise the count and
    // the eighth opens the prompt.
    if (starts >= threshold) {
        StartRateMe();
    } else {
        Preferences::SetInt(k_StartsKey, starts + 1);
        Preferences::Save();
    }
}

void RateMe::StartRateMe() {
    // NONE marks a prompt that is open and unanswered; OnFirstFrame sends it to the default case,
    // which asks again without counting.
    Preferences::SetInt(k_StateKey, static_cast<int>(WaitPopUp::NONE));
    // Hide leaves the counter alone, so a delay or reminder waits its full threshold because of
    // this reset.
    Preferences::SetInt(k_StartsKey, 0);
    SetShown(container, true);
    SetShown(enjoy, true);
    SetShown(rateMe, false);
    SetShown(feedback, false);
}

void RateMe::Hide(WaitPopUp state) {
    Preferences::SetInt(k_StateKey, static_cast<int>(state));
    SetShown(container, false);
    SetShown(enjoy, false);
    SetShown(rateMe, false);
    SetShown(feedback, false);
    Preferences::Save();
}

void RateMe::DelayRateMe() {
    Hide(WaitPopUp::DELAYED);
}

void RateMe::RemindLater() {
    Hide(WaitPopUp::LATER);
}

void RateMe::DisableRateMe() {
    Hide(WaitPopUp::NEVER);
}

// Words other than these three change nothing. Moving to the next page stores no state, so it
// stays NONE until that page is answered.
void RateMe::EnjoyResponse(const std::string& response) {
    if (response == "quit") {
        DelayRateMe();
    } else if (response == "no") {
        SetShown(feedback, true);
        SetShown(enjoy, false);
    } else if (response == "yes") {
        SetShown(rateMe, true);
        SetShown(enjoy, false);
    }
}

void RateMe::FeedBackResponse(const std::string& response) {
    if (response == "quit") {
        DelayRateMe();
    } else if (response == "no") {
        DisableRateMe();
    } else if (response == "yes") {
        SendEmail(true);
    }
}

void RateMe::RateMeResponse(const std::string& response) {
    if (response == "quit") {
        DelayRateMe();
    } else if (response == "no") {
        DisableRateMe();
    } else if (response == "yes") {
        LinkOpener::Open(storePageGoogle);
        // Opening the store page counts as the answer, whether or not a rating follows.
        DisableRateMe();
    } else if (response == "later") {
        RemindLater();
    }
}

// `pass` only decides whether the mail opens; the prompt is turned off either way.
void RateMe::SendEmail(bool pass) {
    if (pass) {
        LinkOpener::Open(LinkOpener::MailLink(emailAddress, subject, text));
    }
    DisableRateMe();
}

void RateMe::StorePage(bool pass) {
    if (pass) {
        LinkOpener::Open(storePageGoogle);
    }
    DisableRateMe();
}

} // namespace varo
