/*
 * Keeps two lists of ordered steps, which other files fill during static initialization and
 * RunStart and RunFinish carry out.
 */
#include "main/AppSetup.h"

#include <algorithm>

namespace varo {

namespace {
struct Ordered {
    int order;
    AppSetup::Step step;
};
std::vector<Ordered>& Starts() {
    // Built on first use, so a registration from another file's static initializer finds the list
    // ready.
    static std::vector<Ordered> steps;
    return steps;
}
std::vector<Ordered>& Finishes() {
    static std::vector<Ordered> steps;
    return steps;
}
void Run(std::vector<Ordered>& steps, AppContext& app) {
    // Steps with equal order keep their registration order.
    std::stable_sort(steps.begin(), steps.end(), [](const Ordered& a, const Ordered& b) { return a.order < b.order; });
    for (auto& s : steps) {
        s.step(app);
    }
}
} // namespace

bool AppSetup::OnStart(int order, Step step) {
    Starts().push_back({order, std::move(step)});
    return true;
}
bool AppSetup::OnFinish(int order, Step step) {
    Finishes().push_back({order, std::move(step)});
    return true;
}
void AppSetup::RunStart(AppContext& app) { Run(Starts(), app); }
void AppSetup::RunFinish(AppContext& app) { Run(Finishes(), app); }

} // namespace varo
