/*
 * Parses the query language that path.h describes: the optional "type:" prefix, then "length:" or
 * "pcosid:", then the root and one step after another. ParseQueryPrefix hands on to
 * ParseQueryMode, which records where the path starts. A caller then calls ParseRoot once and
 * ParseStep until End or Malformed, each advancing the same `pos`. Each key is hashed as it is
 * scanned, so a lookup needs no second pass. Only keys that contain "#" are copied, into the
 * step's own `decoded` buffer.
 */
#include "pdflib/path.h"

#include <cstring>

namespace pdflib {

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for anything else, so ReadKey can keep a bad
// escape as literal bytes.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a key up to the next "/" or "[", decoding #xx. Runs for every
// query: a key without "#" is left where it is in the text, and hashed
// while it is scanned.
void ReadKey(std::string_view text, std::size_t& pos, Step& step) {
    const char* data = text.data();
    const std::size_t n = text.size();
    const std::size_t start = pos;
    std::uint64_t hash = kKeyHashStart;
    bool escaped = false;
    while (pos < n) {
        const char c = data[pos];
        if (c == '/' || c == '[') break;
        escaped |= c == '#';
        // This is the same FNV-1a as KeyHash, so for an unescaped key the result equals
        // KeyHash(name) without a second pass.
        hash = (hash ^ static_cast<unsigned char>(c)) * kKeyHashFactor;
        ++pos;
    }
    step.kind = Step::Kind::Key;
    // A Step may be reused from an earlier key, and without this reset QpdfKey would return the
    // previous key's spelling.
    step.qpdfKeyMade = false;
    if (!escaped) {
        step.name = std::string_view(data + start, pos - start);
        step.hash = hash;
        return;
    }
    // Decoded bytes go into the step's own string, so `name` stays valid as long as the step does,
    // not only as long as the text.
    std::string& key = step.decoded;
    key.clear();
    for (std::size_t i = start; i < pos; ++i) {
        // Two bytes must follow the "#" inside the key. For example "a#20b" becomes "a b", while a
        // trailing "#4" or a "#zz" stays as written.
        if (data[i] == '#' && i + 2 < pos) {
            const int hi = HexValue(data[i + 1]);
            const int lo = HexValue(data[i + 2]);
            if (hi >= 0 && lo >= 0) {
                key += static_cast<char>((hi << 4) | lo);
                i += 2;
                continue;
            }
        }
        key += data[i];
    }
    // The hash from the scan covered the escaped spelling, so it is computed again over the
    // decoded bytes.
    step.name = key;
    step.hash = KeyHash(key);
}

template <std::size_t N>
bool StartsWith(std::string_view text, std::size_t pos,
                const char (&prefix)[N]) {
    // N - 1 leaves out the literal's terminating NUL; testing pos <= size first keeps `size - pos`
    // from wrapping.
    return pos <= text.size() && text.size() - pos >= N - 1 &&
           std::memcmp(text.data() + pos, prefix, N - 1) == 0;
}

}  // namespace

Query ParseQueryPrefix(std::string_view text) {
    const bool typeOnly = StartsWith(text, 0, "type:");
    // 5 is the length of "type:".
    Query query = ParseQueryMode(text, typeOnly ? 5 : 0);
    query.typeOnly = typeOnly;
    return query;
}

Query ParseQueryMode(std::string_view text, std::size_t pos) {
    Query query;
    // Asked for every query: most paths start with neither prefix.
    if (pos < text.size() && text[pos] == 'l' &&
        StartsWith(text, pos, "length:")) {
        query.mode = Query::Mode::Length;
        // 7 is the length of both "length:" and "pcosid:".
        pos += 7;
    } else if (pos < text.size() && text[pos] == 'p' &&
               StartsWith(text, pos, "pcosid:")) {
        query.mode = Query::Mode::PcosId;
        pos += 7;
    }
    query.pathStart = pos;
    return query;
}

ParseResult ParseRoot(std::string_view text, std::size_t& pos, bool& trailerKey,
                      Step& root) {
    root.kind = Step::Kind::Key;
    // With a leading "/" the key may be empty ("/" alone is Ok); a pseudo-name without it must
    // have at least one byte.
    if (pos < text.size() && text[pos] == '/') {
        trailerKey = true;
        ++pos;
        ReadKey(text, pos, root);
        return ParseResult::Ok;
    }
    trailerKey = false;
    ReadKey(text, pos, root);
    return root.name.empty() ? ParseResult::Malformed : ParseResult::Ok;
}

ParseResult ParseStep(std::string_view text, std::size_t& pos, Step& step) {
    const std::size_t n = text.size();
    if (pos >= n) return ParseResult::End;
    if (text[pos] == '/') {
        ++pos;
        ReadKey(text, pos, step);
        return ParseResult::Ok;
    }
    // text[pos] == '[': a key stops only at "/" or "[".
    ++pos;
    step.kind = Step::Kind::Index;
    step.index = 0;
    step.tooLarge = false;
    const std::size_t digitsStart = pos;
    while (pos < n && text[pos] >= '0' && text[pos] <= '9') {
        // Once the index passes 99999999, later digits only set tooLarge, so the value never
        // overflows. In "[1234567890]" the first nine digits give 123456789 and the tenth sets
        // tooLarge.
        if (step.index > 99999999) {
            step.tooLarge = true;
        } else {
            step.index =
                step.index * 10 + static_cast<std::size_t>(text[pos] - '0');
        }
        ++pos;
    }
    // This is Malformed when there are no digits, as in "[]", or when the text ends or something
    // other than "]" follows the digits, as in "[3".
    if (pos == digitsStart || pos >= n || text[pos] != ']') {
        return ParseResult::Malformed;
    }
    ++pos;
    // After "]" only the end, "/" or "[" may follow, so "[3]x" is Malformed.
    if (pos < n && text[pos] != '/' && text[pos] != '[') {
        return ParseResult::Malformed;
    }
    return ParseResult::Ok;
}

}  // namespace pdflib
