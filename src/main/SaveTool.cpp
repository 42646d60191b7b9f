/*
 * Turns object files into JSON on standard output, and JSON from standard input back into object
 * files. RunSaveTool picks the direction from the first word; both directions pass through an
 * NrbfValue graph, and the first step that fails ends the command with a message on standard
 * error. The exit code is 0 for success, 1 for a failed conversion and 2 for wrong usage.
 */
#include "main/SaveTool.h"

#include "persistence/NrbfJson.h"
#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"
#include "persistence/ObjectFile.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace varo {

namespace {

constexpr const char* kUsage = "usage: varo save dump FILE\n"
                               "       varo save write FILE < JSON\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "varo save: %s\n", message.c_str());
    return 1;
}

int Dump(const std::string& file) {
    NrbfResult<NrbfValue> graph = ObjectFile::ReadObjectFromFile(file);
    if (!graph) {
        // The reader's messages already name the file.
        return Fail(graph.Error().offset > 0 ? graph.Error().Text() : graph.Error().message);
    }
    NrbfResult<std::string> text = NrbfJson::Dump(graph.Value());
    if (!text) {
        return Fail(file + ": " + text.Error().message);
    }
    std::fwrite(text.Value().data(), 1, text.Value().size(), stdout);
    // Flushing here lets a failure to write the buffered text still reach the exit code.
    return std::fflush(stdout) == 0 ? 0 : Fail("cannot print " + file);
}

int Write(const std::string& file) {
    // Standard input is read whole and parsed first, so bad JSON is found before the target file
    // is touched.
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
        return Fail("cannot read standard input for " + file);
    }
    NrbfResult<NrbfValue> graph = NrbfJson::Parse(input);
    if (!graph) {
        return Fail(file + " not written: standard input: " + graph.Error().message);
    }
    // Nothing the game itself could not read back is written.
    NrbfResult<std::vector<std::uint8_t>> bytes = NrbfWriter::Write(graph.Value());
    if (!bytes) {
        return Fail(file + " not written: " + bytes.Error().message);
    }
    // The encoded bytes serve only this trial read; the file is written from the graph.
    if (NrbfResult<NrbfValue> check = NrbfReader::Read(bytes.Value()); !check) {
        return Fail(file + " not written: the game could not read it back: " + check.Error().message);
    }
    // Replaces the file whole, or leaves it as it was.
    NrbfResult<void> written = ObjectFile::WriteObjectToFile(file, graph.Value());
    if (!written) {
        return Fail(written.Error().message + " (" + file + " is unchanged)");
    }
    return 0;
}

} // namespace

int RunSaveTool(const std::vector<std::string>& args) {
    // The count must match exactly: a missing or an extra word leads to the usage text.
    if (args.size() == 2 && args[0] == "dump") {
        return Dump(args[1]);
    }
    if (args.size() == 2 && args[0] == "write") {
        return Write(args[1]);
    }
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}

} // namespace varo
