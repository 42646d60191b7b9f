#include "persistence/NrbfName.h"

#include <ostream>

namespace varo {

std::ostream& operator<<(std::ostream& out, const NrbfName& name) {
    return out << name.str();
}

} // namespace varo
