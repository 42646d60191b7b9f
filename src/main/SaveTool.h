#pragma once

#include <string>
#include <vector>

namespace varo {

// `varo save ...`: inspect and write object files (saves, configuration, paint files).
// `args` are the words after "save". Returns the process exit code.
int RunSaveTool(const std::vector<std::string>& args);

} // namespace varo
