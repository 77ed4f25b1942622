#include "pdflib/path.h"

namespace pdflib {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a key up to the next "/" or "[", decoding #xx; the key is stored
// after a "/", as qpdf spells dictionary keys. Runs for every query: a key
// without "#" goes in with one append.
void ReadKey(std::string_view text, std::size_t& pos, std::string& key) {
    const char* data = text.data();
    const std::size_t n = text.size();
    key.clear();
    key += '/';
    while (pos < n && data[pos] != '/' && data[pos] != '[') {
        if (data[pos] == '#' && pos + 2 < n) {
            const int hi = HexValue(data[pos + 1]);
            const int lo = HexValue(data[pos + 2]);
            if (hi >= 0 && lo >= 0) {
                key += static_cast<char>((hi << 4) | lo);
                pos += 3;
                continue;
            }
        }
        // A run of plain bytes goes in at once.
        const std::size_t start = pos++;
        while (pos < n && data[pos] != '/' && data[pos] != '[' &&
               data[pos] != '#') {
            ++pos;
        }
        key.append(data + start, pos - start);
    }
}

bool StartsWith(std::string_view text, std::size_t pos,
                std::string_view prefix) {
    return text.size() - pos >= prefix.size() &&
           text.compare(pos, prefix.size(), prefix) == 0;
}

}  // namespace

Query ParseQueryPrefix(std::string_view text) {
    const bool typeOnly = StartsWith(text, 0, "type:");
    Query query = ParseQueryMode(text, typeOnly ? 5 : 0);
    query.typeOnly = typeOnly;
    return query;
}

Query ParseQueryMode(std::string_view text, std::size_t pos) {
    Query query;
    if (StartsWith(text, pos, "length:")) {
        query.mode = Query::Mode::Length;
        pos += 7;
    } else if (StartsWith(text, pos, "pcosid:")) {
        query.mode = Query::Mode::PcosId;
        pos += 7;
    }
    query.pathStart = pos;
    return query;
}

ParseResult ParseRoot(std::string_view text, std::size_t& pos, bool& trailerKey,
                      Step& root) {
    root.kind = Step::Kind::Key;
    if (pos < text.size() && text[pos] == '/') {
        trailerKey = true;
        ++pos;
        ReadKey(text, pos, root.key);
        return ParseResult::Ok;
    }
    trailerKey = false;
    ReadKey(text, pos, root.key);
    return root.key.size() == 1 ? ParseResult::Malformed : ParseResult::Ok;
}

ParseResult ParseStep(std::string_view text, std::size_t& pos, Step& step) {
    const std::size_t n = text.size();
    if (pos >= n) return ParseResult::End;
    if (text[pos] == '/') {
        ++pos;
        step.kind = Step::Kind::Key;
        ReadKey(text, pos, step.key);
        return ParseResult::Ok;
    }
    // text[pos] == '[': a key stops only at "/" or "[".
    ++pos;
    step.kind = Step::Kind::Index;
    step.index = 0;
    step.tooLarge = false;
    const std::size_t digitsStart = pos;
    while (pos < n && text[pos] >= '0' && text[pos] <= '9') {
        if (step.index > 99999999) {
            step.tooLarge = true;
        } else {
            step.index =
                step.index * 10 + static_cast<std::size_t>(text[pos] - '0');
        }
        ++pos;
    }
    if (pos == digitsStart || pos >= n || text[pos] != ']') {
        return ParseResult::Malformed;
    }
    ++pos;
    if (pos < n && text[pos] != '/' && text[pos] != '[') {
        return ParseResult::Malformed;
    }
    return ParseResult::Ok;
}

}  // namespace pdflib
