#pragma once

#include "platform/Notice.h"

namespace varo {

class Body;

// Projectiles never stop on these: the contact rule lets a bullet or an explosion pass through
// any object that carries a component implementing this (damage zones, wind).
class BulletPassThrough {
public:
    virtual ~BulletPassThrough() = default;
};

// What a bullet tells the parts of a level that keep hold of bodies (wind pushing it): its body
// leaves the level now, so forget it.
class BulletNotices {
public:
    static Notice<Body*>& BodyEnded() { return s_bodyEnded; }

private:
    static inline Notice<Body*> s_bodyEnded;
};

} // namespace varo
