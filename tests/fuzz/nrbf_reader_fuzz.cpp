// Feeds arbitrary bytes to the object-graph reader. Besides never crashing, whatever it accepts
// must encode again, and that encoding must read back and encode to the same bytes.
#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const varo::NrbfResult<varo::NrbfValue> read = varo::NrbfReader::Read(std::span(data, size));
    if (!read) {
        return 0;
    }
    const auto written = varo::NrbfWriter::Write(read.Value());
    if (!written) {
        std::abort();
    }
    const auto again = varo::NrbfReader::Read(written.Value());
    if (!again) {
        // The encoding shares repeated strings, so it may be far smaller than the input while
        // standing for the same graph: only the expansion bound may refuse it.
        if (again.Error().message.find("expands beyond") == std::string::npos) {
            std::abort();
        }
        return 0;
    }
    const auto rewritten = varo::NrbfWriter::Write(again.Value());
    if (!rewritten || rewritten.Value() != written.Value()) {
        std::abort();
    }
    return 0;
}
