#include "persistence/NrbfName.h"

#include <mutex>
#include <ostream>
#include <unordered_map>

namespace varo {

namespace {

// Texts are kept whole for the run and found by views into them.
template <typename Text>
struct InternTable {
    std::mutex mutex;
    std::unordered_map<std::string_view, Text*> byText;
    std::size_t bytes = 0;
};

} // namespace

NrbfName::NrbfName(std::string text) : m_text(new Text) {
    m_text->text = std::move(text);
}

NrbfName NrbfName::Interned(std::string_view text) {
    // Never destroyed, like the texts: names in static storage may outlive it at exit.
    static auto* table = new InternTable<Text>;
    NrbfName name;
    {
        std::lock_guard lock(table->mutex);
        if (auto it = table->byText.find(text); it != table->byText.end()) {
            name.m_text = it->second;
            return name;
        }
        if (table->byText.size() < kMaxInterned && table->bytes + text.size() <= kMaxInternedBytes) {
            auto* kept = new Text;
            kept->interned = true;
            kept->text = std::string(text);
            table->bytes += text.size();
            table->byText.emplace(std::string_view(kept->text), kept);
            name.m_text = kept;
            return name;
        }
    }
    return NrbfName(text);
}

std::ostream& operator<<(std::ostream& out, const NrbfName& name) {
    return out << name.str();
}

} // namespace varo
