#include "main/SaveTool.h"

#include <cstdio>

namespace varo {

int RunSaveTool(const std::vector<std::string>& /*args*/) {
    std::fprintf(stderr, "varo save: not available in this build\n");
    return 2;
}

} // namespace varo
