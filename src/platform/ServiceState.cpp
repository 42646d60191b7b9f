/*
 * Builds the store on the first call and keeps it.
 */
#include "platform/ServiceState.h"

namespace varo {

EngineStateStore& IdleServiceStore() {
    static EngineStateStore store;
    return store;
}

} // namespace varo
