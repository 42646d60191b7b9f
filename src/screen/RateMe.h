#pragma once

#include "platform/Component.h"
#include "platform/FieldCodec.h"
#include "platform/Ref.h"

#include <cstdint>
#include <span>
#include <string>

namespace varo {

class SceneObject;

// The older, self-contained rating prompt: it first asks whether the player enjoys the game, then
// offers the store page or a feedback mail. It waits a number of starts of its scene between
// showings, by its state (stored preference "shown", which the dispatcher also uses with its own
// meaning) and its count of starts ("rateme"). Links and the mail's texts are scene data.
class RateMe : public Component {
public:
    enum class WaitPopUp : std::int32_t { FIRST = 0, DELAYED = 1, LATER = 2, NEVER = 3, NONE = 4 };

    std::string storePageGoogle;
    std::string storePageApple;
    std::string storePageAmazon;
    Ref<SceneObject> container;
    int firstPopUp = 7;
    int delayedPopUp = 2;
    int remindLaterPopUp = 5;
    std::string emailAddress;
    std::string subject;
    std::string text;
    Ref<SceneObject> rateMe;
    Ref<SceneObject> feedback;
    Ref<SceneObject> enjoy;

    void StartRateMe();
    void DelayRateMe();
    void RemindLater();
    void DisableRateMe();
    void EnjoyResponse(const std::string& response);
    void FeedBackResponse(const std::string& response);
    void RateMeResponse(const std::string& response);
    void SendEmail(bool pass);
    void StorePage(bool pass);

    void OnFirstFrame() override;

private:
    void Hide(WaitPopUp state);
};

inline std::span<const EnumEntry> DescribeEnum(RateMe::WaitPopUp) {
    static const EnumEntry entries[] = {
        {"FIRST", 0}, {"DELAYED", 1}, {"LATER", 2}, {"NEVER", 3}, {"NONE", 4}};
    return entries;
}

} // namespace varo
