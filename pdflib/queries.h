// queries.h - the path queries of one document: type codes, numbers,
// texts and stream data.
#ifndef QUILLON_PDFLIB_QUERIES_H
#define QUILLON_PDFLIB_QUERIES_H

#include <string>
#include <string_view>
#include <vector>

#include "pdflib/document.h"

namespace pdflib {

// PDF_pcos_get_number: a type code for "type:" queries (never raising for
// the path), an element count for "length:", an object number for
// "pcosid:", else the number (or boolean as 1/0) at the path.
double QueryNumber(Document& doc, std::string_view query);

// The type code of a "type:" query, given without its "type:": the query
// an object walk makes for every path it tries, taking the caller's text
// as it is. Never raises for the path.
int QueryType(Document& doc, std::string_view query);

// PDF_pcos_get_keys: the keys of the dictionary, stream dictionary or
// pseudo dictionary at `path` under which a "/key" step finds an object,
// written as path steps into `out` ("/Type/Font"); their number, or -1
// when damaged data keeps them from being read. Anything else at the path,
// or nothing, gives none. Never raises for the path.
int QueryKeys(Document& doc, std::string_view path, std::string& out);

// PDF_pcos_get_numbers: for each element of the document array at `path`,
// whether it is a number the array holds in itself (not a reference) and
// its value as QueryNumber gives it, into `numbers` and `values`; the
// element count. Reads nothing beyond the array. A pseudo array, anything
// else, nothing or damaged data on the way gives none. Never raises for
// the path.
int QueryNumbers(Document& doc, std::string_view path,
                 std::vector<double>& values,
                 std::vector<unsigned char>& numbers);

// PDF_pcos_get_string: the UTF-8 text of a name, string, boolean or number.
std::string QueryString(Document& doc, const std::string& query);

// PDF_pcos_get_stream: the stream's data into the document's stream
// buffer (decoded for stream, as stored for fstream), at most `limit`
// bytes.
const std::string& QueryStream(Document& doc, const std::string& query,
                               std::size_t limit);

// PDF_pcos_get_stream_info: the length of the stream's data (as
// QueryStream would give it), whether it was cut at `limit` and whether it
// is text, without handing the data out. Each stream is read once: the
// answer is kept for the document's life.
StreamSummary QueryStreamInfo(Document& doc, const std::string& query,
                              std::size_t limit);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_QUERIES_H
