#pragma once

#include <vector>

namespace varo {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    bool operator==(const CurveKey&) const = default;
};

// A float-to-float curve set by scene data: linear between keys, clamped to the end keys outside
// their range. An empty curve reads 0.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);

    static Curve Constant(float value) { return Curve({{0.0f, value}}); }
    static Curve Linear(float t0, float v0, float t1, float v1) { return Curve({{t0, v0}, {t1, v1}}); }

    float Evaluate(float t) const;
    void AddKey(float time, float value);
    const std::vector<CurveKey>& Keys() const { return m_keys; }
    bool Empty() const { return m_keys.empty(); }
    float StartTime() const { return m_keys.empty() ? 0.0f : m_keys.front().time; }
    float EndTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }
    bool operator==(const Curve&) const = default;

private:
    std::vector<CurveKey> m_keys; // sorted by time
};

} // namespace varo
