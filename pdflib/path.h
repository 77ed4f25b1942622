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

struct Step {
    enum class Kind { Key, Index };
    Kind kind = Kind::Key;
    std::string key;        // decoded key bytes
    std::size_t index = 0;  // for Index
    bool tooLarge = false;  // an index beyond any container
};

// Outcome of reading a part of a path.
enum class ParseResult { Ok, End, Malformed };

// The root at `pos`: a trailer key (trailerKey set, key in `root.key`) or
// a pseudo name (in `root.key`). Advances `pos` past it.
ParseResult ParseRoot(std::string_view text, std::size_t& pos, bool& trailerKey,
                      Step& root);

// The next step at `pos`; End when `pos` is at the end of the text.
ParseResult ParseStep(std::string_view text, std::size_t& pos, Step& step);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_PATH_H
