// path.h - the path language of the queries:
//   query = [ "type:" ] [ "length:" | "pcosid:" ] path
//   path  = root { step }
//   root  = "/" key | pseudo-name
//   step  = "/" key | "[" digits "]"
// A key is any bytes but "/" and "[" (possibly empty), "#xx" standing for
// the byte 0xXX; a "#" not followed by two hex digits is itself.
#ifndef QUILLON_PDFLIB_PATH_H
#define QUILLON_PDFLIB_PATH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdflib {

struct Query {
    enum class Mode { Value, Length, PcosId };
    bool typeOnly = false;
    Mode mode = Mode::Value;
    std::size_t pathStart = 0;  // offset of the path in the query text
};

Query ParseQueryPrefix(std::string_view text);
// The "length:" or "pcosid:" prefix at `pos` alone (typeOnly stays false).
Query ParseQueryMode(std::string_view text, std::size_t pos);

// FNV-1a over the bytes of a key: what key tables are indexed by.
constexpr std::uint64_t kKeyHashStart = 14695981039346656037ull;
constexpr std::uint64_t kKeyHashFactor = 1099511628211ull;
inline std::uint64_t KeyHash(std::string_view bytes) {
    std::uint64_t hash = kKeyHashStart;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * kKeyHashFactor;
    }
    return hash;
}

struct Step {
    enum class Kind { Key, Index };
    Kind kind = Kind::Key;
    // Key: the decoded key bytes, without the "/" of qpdf's spelling. They
    // lie in the parsed text, or in `decoded` when "#xx" was decoded, and
    // are valid as long as that text is.
    std::string_view name;
    std::uint64_t hash = 0;  // KeyHash(name)
    std::string decoded;
    std::size_t index = 0;  // for Index
    bool tooLarge = false;  // an index beyond any container

    // The key as qpdf spells it, "/" + name; made only when asked.
    const std::string& QpdfKey() {
        if (!qpdfKeyMade) {
            qpdfKey.assign(1, '/');
            qpdfKey.append(name.data(), name.size());
            qpdfKeyMade = true;
        }
        return qpdfKey;
    }
    std::string qpdfKey;
    bool qpdfKeyMade = false;
};

// Outcome of reading a part of a path.
enum class ParseResult { Ok, End, Malformed };

// The root at `pos`: a trailer key (trailerKey set) or a pseudo name, in
// `root.name`. Advances `pos` past it.
ParseResult ParseRoot(std::string_view text, std::size_t& pos, bool& trailerKey,
                      Step& root);

// The next step at `pos`; End when `pos` is at the end of the text.
ParseResult ParseStep(std::string_view text, std::size_t& pos, Step& step);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_PATH_H
