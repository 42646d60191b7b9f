/*
 * Keeps keys in time order and interpolates linearly between neighbours; Evaluate's binary search
 * relies on the order that the constructor and AddKey keep.
 */
#include "platform/Curve.h"

#include <algorithm>

namespace varo {

Curve::Curve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) {
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

void Curve::AddKey(float time, float value) {
    // A new key goes after those of equal time, matching the constructor's stable sort.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    m_keys.insert(it, {time, value});
}

float Curve::Evaluate(float t) const {
    if (m_keys.empty()) {
        return 0.0f;
    }
    if (t <= m_keys.front().time) {
        return m_keys.front().value;
    }
    if (t >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // The end checks above ensure a key on either side. Keys (0, 10) and (4, 30) at t = 1 give f =
    // 0.25 and the value 15.
    auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                               [](float v, const CurveKey& k) { return v < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    if (span <= 0.0f) {
        return hi->value;
    }
    const float f = (t - lo->time) / span;
    return lo->value + (hi->value - lo->value) * f;
}

} // namespace varo
