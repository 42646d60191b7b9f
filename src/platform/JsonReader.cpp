/*
 * Parses JSON text into a document by handling the parser's events one at a time, which lets it
 * refuse duplicate keys and too deep nesting and report each failure with its byte, line, column
 * and field path. ParseJsonAs feeds the parser through an iterator that writes its position to a
 * cursor, and CheckedBuilder reads that same cursor when it finds a problem itself. ReadJsonFile
 * adds the file access and turns the error into a LoadProblem. JsonPreview goes the other way and
 * writes a value as short text.
 */
#include "platform/JsonReader.h"

#include "platform/FieldCodec.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace varo {

namespace {

// The longest piece of the library's own message we keep (it may quote a long token).
constexpr std::size_t kMaxMessageLength = 200;
constexpr std::size_t kMaxFieldPathLength = 60;

// Lets the reader know how far the parser has read, so a duplicate key gets its place too.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, const char** cursor) : m_at(at), m_cursor(cursor) {}

    reference operator*() const { return *m_at; }
    CountingIterator& operator++() {
        ++m_at;
        // A null cursor marks an iterator that reports nothing, as the end iterator in ParseJsonAs
        // does.
        if (m_cursor != nullptr) {
            *m_cursor = m_at;
        }
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    // Compares positions only, so the reporting start iterator can meet the silent end iterator.
    bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }

private:
    const char* m_at = nullptr;
    const char** m_cursor = nullptr;
};

void Locate(std::string_view text, std::size_t byte, JsonReadError& error) {
    byte = std::min(byte, text.size());
    const std::string_view before = text.substr(0, byte);
    error.byte = byte;
    error.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    error.column = lineStart == std::string_view::npos ? byte + 1 : byte - lineStart;
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." ->
// "syntax error ..." (the place is given in our own form).
std::string LibraryMessage(const std::string& what) {
    // Each prefix is cut only if it is found, so a message of another shape, such as one from a
    // failed allocation, passes through whole up to the length limit.
    std::string message = what;
    if (const std::size_t tag = message.find("] ");
        message.starts_with("[json.exception") && tag != std::string::npos) {
        message.erase(0, tag + 2);
    }
    if (message.starts_with("parse error")) {
        if (const std::size_t colon = message.find(": "); colon != std::string::npos) {
            message.erase(0, colon + 2);
        }
    }
    if (message.size() > kMaxMessageLength) {
        message.resize(kMaxMessageLength);
        message += "...";
    }
    return message;
}

// Builds the document from the parser's events, checking what the library does not.
template <class J>
class CheckedBuilder {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    // Keeps a view of the text and references to the cursor and the error, so all of them must
    // outlive the builder.
    CheckedBuilder(std::string_view text, const char** cursor, JsonReadError& error)
        : m_text(text), m_cursor(cursor), m_error(error) {}

    J& Root() { return m_root; }

    // The parser stops as soon as a handler returns false. Plain values always return true; only a
    // repeated key, too deep nesting or a parse error ends the run.
    bool null() { return Put(J(nullptr)); }
    bool boolean(bool v) { return Put(J(v)); }
    bool number_integer(number_integer_t v) { return Put(J(v)); }
    bool number_unsigned(number_unsigned_t v) { return Put(J(v)); }
    bool number_float(number_float_t v, const string_t& /*text*/) { return Put(J(v)); }
    bool string(string_t& v) { return Put(J(std::move(v))); }
    bool binary(binary_t& v) { return Put(J::binary(std::move(v))); }

    bool start_object(std::size_t /*count*/) { return Open(J::object()); }
    bool start_array(std::size_t /*count*/) { return Open(J::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& k) {
        Frame& frame = m_stack.back();
        if (!frame.keys.insert(k).second) {
            // Set before Fail, because FieldPath ends the path with the frame's current key.
            frame.key = k;
            // The parser stands just past the key's closing quote: point at its opening one.
            const std::size_t end = CurrentOffset();
            // In {"a":1,"a":2} the parser stands at byte 10 after the second key, and 10 - 1 - 2 =
            // 7 is its opening quote.
            return Fail(end >= k.size() + 2 ? end - k.size() - 2 : 0,
                        "the key \"" + k + "\" appears twice in one object");
        }
        frame.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        // A number too large for a double: the parser has read the token, so it ends at `position`.
        if (ex.id == 406) {
            // For [1e999] the position is 6 and the token has 5 characters, so the error points at
            // byte 1, where the number starts.
            return Fail(position >= token.size() ? position - token.size() : 0,
                        "number " + token.substr(0, 40) + " is out of range");
        }
        // The position counts the characters read, so the last one read is one before it. The test
        // for 0 keeps the unsigned subtraction from wrapping.
        return Fail(position == 0 ? 0 : position - 1, LibraryMessage(ex.what()));
    }

private:
    // One open array or object. `key` is the last key read and `count` the number of items already
    // placed in an array; each is used only for its own kind of container.
    struct Frame {
        J* container;
        // Kept apart from the container because assigning through operator[] in Place would
        // silently replace the earlier value of a repeated key.
        std::set<string_t> keys;
        string_t key;
        std::size_t count = 0;
    };

    // The cursor stands one past the last character the parser took. It is null when the text view
    // has no data, and the offset is then 0.
    std::size_t CurrentOffset() const {
        return *m_cursor == nullptr ? 0 : static_cast<std::size_t>(*m_cursor - m_text.data());
    }

    // Walks the open containers from the outermost in. Failing at key b in {"a":[1,{"b": gives
    // "a[1].b": the array already counts the open object as its second item, so its index is 2 -
    // 1. An object with no key read yet adds nothing.
    std::string FieldPath() const {
        std::string path;
        for (std::size_t i = 0; i < m_stack.size(); ++i) {
            const Frame& frame = m_stack[i];
            const bool innermost = i + 1 == m_stack.size();
            if (frame.container->is_array()) {
                // An outer array is inside its last item; the innermost one is reading the next.
                const std::size_t index = innermost || frame.count == 0 ? frame.count : frame.count - 1;
                path += '[';
                path += std::to_string(index);
                path += ']';
            } else if (!frame.keys.empty()) {
                if (!path.empty()) {
                    path += '.';
                }
                path += frame.key;
            }
        }
        // Deep documents make long paths: the innermost part is the useful one.
        if (path.size() > kMaxFieldPathLength) {
            path = "..." + path.substr(path.size() - kMaxFieldPathLength);
        }
        return path;
    }

    // Records the first failure only and always returns false, so a handler can return its result
    // directly to stop the parser. Call it while the stack still describes the place of the
    // failure, since the field path is built from it.
    bool Fail(std::size_t byte, std::string message) {
        if (m_failed) {
            return false;
        }
        m_failed = true;
        Locate(m_text, byte, m_error);
        m_error.field = FieldPath();
        m_error.message = std::move(message);
        return false;
    }

    // Stores a value where the parser currently is: as the root, at the end of the innermost
    // array, or under the last key of the innermost object. The returned address is that of the
    // stored value, which Open needs to fill the container in place.
    J* Place(J&& value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Frame& frame = m_stack.back();
        if (frame.container->is_array()) {
            frame.container->push_back(std::move(value));
            ++frame.count;
            return &frame.container->back();
        }
        // key() has already refused duplicates, so this makes a new slot.
        J& slot = (*frame.container)[frame.key];
        slot = std::move(value);
        return &slot;
    }

    bool Put(J&& value) {
        Place(std::move(value));
        return true;
    }

    bool Open(J&& empty) {
        // Checked before anything is placed, so the stack never holds more than kMaxJsonDepth
        // frames. The bracket just read is one byte before the cursor.
        if (m_stack.size() >= kMaxJsonDepth) {
            return Fail(CurrentOffset() == 0 ? 0 : CurrentOffset() - 1,
                        "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
        // Only the innermost container grows, so the pointers held for the outer ones stay valid.
        J* container = Place(std::move(empty));
        m_stack.push_back(Frame{container, {}, {}, 0});
        return true;
    }

    // The container already sits inside its parent, so only the bookkeeping is dropped.
    bool Close() {
        m_stack.pop_back();
        return true;
    }

    std::string_view m_text;
    const char** m_cursor;
    JsonReadError& m_error;
    J m_root;
    std::vector<Frame> m_stack;
    bool m_failed = false;
};

// Appends to `out` and tests the length only between values, so the text may run past maxLength;
// JsonPreview makes the final cut. With depth 1, {"a":[1]} becomes {"a": [...]}, while empty
// containers are written in full at any depth.
template <class J>
void Preview(const J& value, int depth, std::size_t maxLength, std::string& out) {
    if (out.size() > maxLength) {
        return;
    }
    if (value.is_array() || value.is_object()) {
        const bool isObject = value.is_object();
        if (value.empty()) {
            out += isObject ? "{}" : "[]";
            return;
        }
        if (depth <= 0) {
            out += isObject ? "{...}" : "[...]";
            return;
        }
        out += isObject ? "{" : "[";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (out.size() > maxLength) {
                break;
            }
            out += first ? "" : ", ";
            first = false;
            if (isObject) {
                // The key is wrapped in a value so that dump quotes and escapes it. The replace
                // handler matters here and below: the default one throws on invalid UTF-8.
                out += J(it.key()).dump(-1, ' ', false, J::error_handler_t::replace) + ": ";
            }
            Preview(it.value(), depth - 1, maxLength, out);
        }
        out += isObject ? "}" : "]";
        return;
    }
    out += value.dump(-1, ' ', false, J::error_handler_t::replace);
}

} // namespace

std::string JsonReadError::Where(const std::string& file) const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

LoadProblem JsonReadError::Problem(const std::string& file) const {
    return LoadProblem{Where(file), "", field, message};
}

template <class J>
std::optional<J> ParseJsonAs(std::string_view text, JsonReadError& error) {
    const char* cursor = text.data();
    CheckedBuilder<J> builder(text, &cursor, error);
    try {
        const CountingIterator first(text.data(), &cursor);
        const CountingIterator last(text.data() + text.size(), nullptr);
        // The two flags make anything after the document's value an error and let comments in the
        // text be skipped. On false, the builder has already filled `error`.
        if (!J::sax_parse(first, last, &builder, J::input_format_t::json, true, true)) {
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        // Not expected from the parser with this builder; out of memory is the likely one.
        Locate(text, static_cast<std::size_t>(cursor - text.data()), error);
        error.message = LibraryMessage(e.what());
        return std::nullopt;
    }
    // Root returns a reference, so without the move the whole document would be copied.
    return std::move(builder.Root());
}

// The template's body is visible only in this source file, so another document type needs its own
// line here or it will not link.
template std::optional<nlohmann::json> ParseJsonAs<nlohmann::json>(std::string_view, JsonReadError&);
template std::optional<nlohmann::ordered_json> ParseJsonAs<nlohmann::ordered_json>(std::string_view,
                                                                                   JsonReadError&);

std::optional<nlohmann::json> ParseJson(std::string_view text, JsonReadError& error) {
    return ParseJsonAs<nlohmann::json>(text, error);
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file,
                                           std::vector<LoadProblem>& problems) {
    // Binary mode keeps line endings untranslated, so byte offsets match the file on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back({file.string(), "", "", "cannot open the file"});
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file adds nothing to the stream; the parser then gets empty text and reports that
    // as an error.
    text << in.rdbuf();
    JsonReadError error;
    std::optional<nlohmann::json> doc = ParseJson(text.str(), error);
    if (!doc) {
        problems.push_back(error.Problem(file.string()));
    }
    return doc;
}

// For callers that want a single line of text. `error` is overwritten on every call and is empty
// after a success.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error) {
    std::vector<LoadProblem> problems;
    std::optional<nlohmann::json> doc = ReadJsonFile(file, problems);
    error = problems.empty() ? std::string() : problems.front().Text();
    return doc;
}

// The result holds at most maxLength bytes plus the dots. With a limit of 5, [1,2,3] is first
// written as "[1, 2, ]" and then cut to "[1, 2...".
template <class J>
std::string JsonPreview(const J& value, std::size_t maxLength, int maxDepth) {
    std::string out;
    Preview(value, maxDepth, maxLength, out);
    if (out.size() > maxLength) {
        out.resize(maxLength);
        out += "...";
    }
    return out;
}

template std::string JsonPreview<nlohmann::json>(const nlohmann::json&, std::size_t, int);
template std::string JsonPreview<nlohmann::ordered_json>(const nlohmann::ordered_json&, std::size_t, int);

} // namespace varo
