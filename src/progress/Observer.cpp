#include "progress/Observer.h"

namespace varo {

void Observer::Notify(AchievementTrigger /*trigger*/, const EventData& /*data*/) {}

} // namespace varo
