#pragma once

#include "platform/FieldCodec.h"

#include <filesystem>
#include <vector>

namespace varo {

// The data check of the texts: the table has a text in each of the nine languages for every
// entry, each line file has every key, and every translated text, typed text and label in the
// scenes and templates names an entry or key that exists.
std::vector<LoadProblem> CheckTranslations(const std::filesystem::path& dataDir);

} // namespace varo
