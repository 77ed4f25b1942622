// The C interface: object life, options, documents, queries, conversion
// and the error record. The work is done elsewhere; each function here
// checks its arguments and runs the work through Call (api_call.h).
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <qpdf/QPDFLogger.hh>

#include "pdflib/api_call.h"
#include "pdflib/file_name.h"
#include "pdflib/library.h"
#include "pdflib/option_list.h"
#include "pdflib/pdflib.h"
#include "pdflib/queries.h"
#include "pdflib/settings.h"
#include "pdflib/text.h"
#include "pdflib/unicode_conversion.h"
#include "pdflib/version.h"

using pdflib::Call;
using pdflib::Error;
using pdflib::Quote;
using pdflib::Raise;

namespace {

// Used when PDF_new2 is given no handler. It prints the error type and message to standard error,
// then ends the process with the error type as its exit status.
void DefaultHandler(PDF*, int type, const char* message) {
    std::fprintf(stderr, "PDF library error %d: %s\n", type, message);
    std::exit(type);
}

// qpdf's process-wide logger serves code that has no document at hand;
// it must not write to standard output or standard error either.
void QuietenQpdf() {
    // A function-local static is initialised once, and thread-safely under C++11. The loggers are
    // therefore redirected on the first PDF_new2 only, and later calls do nothing.
    static const bool done = [] {
        auto logger = QPDFLogger::defaultLogger();
        logger->setInfo(logger->discard());
        logger->setWarn(logger->discard());
        logger->setError(logger->discard());
        return true;
    }();
    (void)done;
}

// These turn a call's result into the text of its log line. ShowText shows a null pointer as the
// quoted empty string.
std::string ShowNumber(double value) { return pdflib::ShortestDecimal(value); }
std::string ShowText(const char* text) {
    return Quote(text == nullptr ? "" : text);
}
std::string ShowVoid(int) { return "done"; }

// Formats the path template. The usual templates, "%s" and "type:%s" and
// the like, are a prefix and one text: put together without printf.
bool FormatPathOrThrow(std::string& out, const char* fmt, va_list args) {
    // Returning false reports a null template as a missing path. FormatPath turns that into
    // NoPath, and the query then raises PDF_E_NULL_ARGUMENT.
    if (fmt == nullptr) return false;
    // "%s" alone, the template of almost every query: the text itself.
    if (fmt[0] == '%' && fmt[1] == 's' && fmt[2] == '\0') {
        const char* text = va_arg(args, const char*);
        // A null text is treated as a missing path rather than being handed to printf-style
        // formatting.
        if (text == nullptr) return false;
        out.clear();  // append is cheaper than assign's general case
        out.append(text, std::strlen(text));
        return true;
    }
    // A template with one %s and no other percent sign is built as prefix, text and suffix. For
    // example, "length:%s" with "x" gives "length:x". A "%%" or any other conversion falls through
    // to vsnprintf.
    const char* percent = std::strchr(fmt, '%');
    if (percent != nullptr && percent[1] == 's' &&
        std::strchr(percent + 2, '%') == nullptr) {
        const char* text = va_arg(args, const char*);
        if (text == nullptr) return false;
        out.clear();
        out.append(fmt, static_cast<std::size_t>(percent - fmt));
        out.append(text, std::strlen(text));
        if (percent[2] != '\0') out.append(percent + 2);
        return true;
    }
    // vsnprintf consumes the va_list it is given. The measuring call therefore works on a copy,
    // which keeps `args` usable for the second call.
    va_list copy;
    va_copy(copy, args);
    char small[512];
    // `needed` is the full length without the terminator. A template that vsnprintf rejects gives
    // a negative value and counts as no path.
    const int needed = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (needed < 0) return false;
    // A result of up to 511 bytes is copied from the stack buffer, so vsnprintf runs only once.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(needed));
        return true;
    }
    // A longer result is written straight into the string. The string is sized one byte larger for
    // the terminator vsnprintf writes, then trimmed back to `needed`.
    out.assign(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(static_cast<std::size_t>(needed));
    return true;
}

enum class Formatted { Ok, NoPath, NoMemory };

// Formatting runs before Call. Here std::bad_alloc becomes a value, and NoPath raises it later
// inside the work lambda as PDF_E_OUT_OF_MEMORY.
Formatted FormatPath(std::string& out, const char* fmt, va_list args) {
    try {
        return FormatPathOrThrow(out, fmt, args) ? Formatted::Ok
                                                 : Formatted::NoPath;
    } catch (const std::bad_alloc&) {
        return Formatted::NoMemory;
    }
}

// The query of PDF_pcos_get_number, which an object walk asks for every
// path it tries: under the templates "%s" and "type:%s" the caller's text
// itself, read where it lies (nothing the call does changes it), else the
// text formatted into `buffer`.
struct NumberQuery {
    Formatted formatted = Formatted::Ok;
    bool typeOnly = false;  // "type:%s": the type code of `path`
    // Views either the caller's own text or `buffer`. It stays valid only while that storage is
    // unchanged, and PDF_pcos_get_number uses it within the same call.
    std::string_view path;
};

NumberQuery ReadNumberQuery(std::string& buffer, const char* fmt,
                            va_list args) {
    NumberQuery query;
    // Only these two exact templates skip formatting. "length:%s", "pcosid:%s" and every other
    // template are formatted into `buffer`.
    if (fmt != nullptr &&
        (std::strcmp(fmt, "%s") == 0 || std::strcmp(fmt, "type:%s") == 0)) {
        const char* text = va_arg(args, const char*);
        // The two templates differ in their first character, so 't' selects the type query.
        query.typeOnly = fmt[0] == 't';
        if (text == nullptr) {
            query.formatted = Formatted::NoPath;
        } else {
            query.path = text;
        }
        return query;
    }
    // A null fmt also lands here. FormatPath reports it as NoPath.
    query.formatted = FormatPath(buffer, fmt, args);
    query.path = buffer;
    return query;
}

// Allocation failure is raised as a runtime error. Any other formatting failure is raised as a
// null argument.
[[noreturn]] void NoPath(Formatted formatted) {
    if (formatted == Formatted::NoMemory) {
        Raise(PDF_RuntimeError, PDF_E_OUT_OF_MEMORY,
              "Out of memory for the path");
    }
    Raise(PDF_ValueError, PDF_E_NULL_ARGUMENT,
          "No path given (null template or argument)");
}

// The stream calls' own arguments: a place for the length, and an option
// list that names no option (they take none).
void CheckStreamArguments(const char* api, const int* length,
                          const char* optlist) {
    if (length == nullptr) {
        Raise(PDF_ValueError, PDF_E_NULL_ARGUMENT,
              std::string(api) + ": no length destination given");
    }
    // An option list is accepted only when it parses to no options. The first option found is
    // named in the error.
    const auto options = pdflib::ParseOptionList(optlist);
    if (!options.empty()) {
        Raise(PDF_ValueError, PDF_E_STREAM_OPTION,
              "Unknown option " + Quote(options.front().key) + " for " + api +
                  " (it takes none)");
    }
}

std::string DescribeQuery(int doc, const std::string& path) {
    return "doc=" + std::to_string(doc) + ", " + Quote(path);
}

// A handle is valid when it indexes p->documents and that slot holds a document. Closed slots stay
// as empty entries, so a closed handle raises PDF_E_BAD_HANDLE just like an out-of-range one.
pdflib::Document& DocumentOf(PDF* p, int doc) {
    if (doc < 0 || static_cast<std::size_t>(doc) >= p->documents.size() ||
        !p->documents[static_cast<std::size_t>(doc)]) {
        Raise(PDF_ValueError, PDF_E_BAD_HANDLE,
              "Unknown document handle " + std::to_string(doc));
    }
    return *p->documents[static_cast<std::size_t>(doc)];
}

}  // namespace

extern "C" {

// No handler is passed, so an error under this object goes to DefaultHandler, which ends the
// process.
PDF* PDF_new(void) {
    return PDF_new2(nullptr, nullptr, nullptr, nullptr, nullptr);
}

PDF* PDF_new2(PDF_error_handler errorhandler, PDF_alloc_proc, PDF_realloc_proc,
              PDF_free_proc, void*) {
    try {
        // qpdf's process-wide logger is quietened before the first object exists.
        QuietenQpdf();
        PDF* p = new PDF_s;
        p->handler = errorhandler != nullptr ? errorhandler : DefaultHandler;
        return p;
    } catch (...) {
        return nullptr;
    }
}

void PDF_delete(PDF* p) {
    if (p == nullptr) return;
    // The call is logged before deletion, since the log is reached through p.
    pdflib::LogCall(p, "PDF_delete", "", "done");
    delete p;
}

const char* PDF_get_string(PDF* p, int index, const char* key) {
    if (p == nullptr) return "";
    return Call(
        p, "PDF_get_string", static_cast<const char*>(""), false,
        [&]() -> const char* {
            if (key == nullptr) {
                Raise(PDF_ValueError, PDF_E_NULL_ARGUMENT,
                      "PDF_get_string: no key given");
            }
            if (std::strcmp(key, "version") != 0) {
                Raise(PDF_ValueError, PDF_E_UNKNOWN_KEY,
                      "Unknown key " + Quote(key) + " for PDF_get_string");
            }
            // The text is kept in p so that the returned pointer stays valid after the call, until
            // the next PDF_get_string on the same p.
            p->versionText = pdflib::LibraryVersion();
            return p->versionText.c_str();
        },
        [&] { return std::to_string(index) + ", " + ShowText(key); }, ShowText);
}

void PDF_set_option(PDF* p, const char* optlist) {
    if (p == nullptr) return;
    Call(
        p, "PDF_set_option", 0, false,
        [&] {
            // The log line shows the option list through MaskedOptionList, not as the caller gave
            // it.
            pdflib::SetOptions(p, optlist);
            return 0;
        },
        [&] { return Quote(pdflib::MaskedOptionList(optlist)); }, ShowVoid);
}

int PDF_open_pdi_document(PDF* p, const char* filename, int len,
                          const char* optlist) {
    if (p == nullptr) return -1;
    // Declared outside the work lambda so that the describing lambda can show the name as the work
    // left it.
    std::string name;
    return Call(
        p, "PDF_open_pdi_document", -1, true,
        [&] {
            if (filename == nullptr) {
                Raise(PDF_ValueError, PDF_E_NULL_ARGUMENT,
                      "PDF_open_pdi_document: no file name given");
            }
            if (len < 0) {
                Raise(PDF_ValueError, PDF_E_OPTION_VALUE,
                      "PDF_open_pdi_document: negative name length " +
                          std::to_string(len));
            }
            // A `len` of 0 takes the name up to its terminator. Any other value takes exactly
            // `len` bytes, which may include zero bytes.
            name.assign(filename, len == 0 ? std::strlen(filename)
                                           : static_cast<std::size_t>(len));
            std::string password;
            bool nativeName = false;
            // A key given twice keeps its last value. Any key other than password and
            // filenameformat goes to UnknownOption.
            for (const pdflib::Option& option :
                 pdflib::ParseOptionList(optlist)) {
                if (option.Is("password")) {
                    password = option.Value();
                } else if (option.Is("filenameformat")) {
                    nativeName = pdflib::FileNameFormatIsNative(option.Value());
                } else {
                    pdflib::UnknownOption(option, "PDF_open_pdi_document");
                }
            }
            // A UTF-8 name may carry a BOM; the file system's own bytes are
            // taken as they are.
            if (!nativeName && name.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                name.erase(0, 3);
            }
            auto document = pdflib::Document::Open(name, nativeName, password,
                                                   p->log, p->warnings);
            // The document takes the page tree mode p holds at the moment it is opened. This is
            // how a preceding pagetree=lazy reaches it.
            document->SetLazyPages(p->lazyPages);
            // The lowest free slot is reused. After opening handles 0 and 1 and closing 0, the
            // next open returns 0 again; the vector grows only when no slot is free.
            std::size_t handle = 0;
            while (handle < p->documents.size() && p->documents[handle])
                ++handle;
            if (handle == p->documents.size()) p->documents.emplace_back();
            p->documents[handle] = std::move(document);
            return static_cast<int>(handle);
        },
        [&] {
            return Quote(name) + ", " +
                   Quote(pdflib::MaskedOptionList(optlist));
        },
        [](int handle) { return std::to_string(handle); });
}

void PDF_close_pdi_document(PDF* p, int doc) {
    if (p == nullptr) return;
    Call(
        p, "PDF_close_pdi_document", 0, false,
        [&] {
            // DocumentOf raises on an unknown handle, so closing the same handle twice raises the
            // second time. reset empties the slot for the handle search in PDF_open_pdi_document.
            DocumentOf(p, doc);
            p->documents[static_cast<std::size_t>(doc)].reset();
            return 0;
        },
        [&] { return std::to_string(doc); }, ShowVoid);
}

double PDF_pcos_get_number(PDF* p, int doc, const char* path, ...) {
    if (p == nullptr) return 0;
    va_list args;
    va_start(args, path);
    // The path is read before Call runs. For "%s" and "type:%s", query.path views the caller's
    // text; otherwise it views p->path.
    const NumberQuery query = ReadNumberQuery(p->path, path, args);
    va_end(args);
    return Call(
        p, "PDF_pcos_get_number", 0.0, false,
        [&] {
            pdflib::Document& document = DocumentOf(p, doc);
            // A bad handle is reported ahead of a missing path, because DocumentOf runs first.
            if (query.formatted != Formatted::Ok) NoPath(query.formatted);
            const double value =
                query.typeOnly ? pdflib::QueryType(document, query.path)
                               : pdflib::QueryNumber(document, query.path);
            // Reached only when the query succeeds. Warnings the query gathered are then dropped
            // from the document.
            document.DropWarnings();
            return value;
        },
        [&] {
            // When formatting failed, the log shows an empty path.
            if (query.formatted != Formatted::Ok) return DescribeQuery(doc, "");
            return DescribeQuery(doc, (query.typeOnly ? "type:" : "") +
                                          std::string(query.path));
        },
        ShowNumber);
}

const char* PDF_pcos_get_string(PDF* p, int doc, const char* path, ...) {
    if (p == nullptr) return "";
    va_list args;
    va_start(args, path);
    const Formatted formatted = FormatPath(p->path, path, args);
    va_end(args);
    // Cleared before the call, so PDF_pcos_get_string_length gives 0 after a failed query rather
    // than the previous result's length.
    p->stringResult.clear();
    return Call(
        p, "PDF_pcos_get_string", static_cast<const char*>(""), false,
        [&]() -> const char* {
            pdflib::Document& document = DocumentOf(p, doc);
            if (formatted != Formatted::Ok) NoPath(formatted);
            // The returned pointer refers to p->stringResult. It stays valid until the next
            // PDF_pcos_get_string on p clears it.
            p->stringResult = pdflib::QueryString(document, p->path);
            document.DropWarnings();
            return p->stringResult.c_str();
        },
        [&] {
            return DescribeQuery(doc,
                                 formatted == Formatted::Ok ? p->path : "");
        },
        ShowText);
}

int PDF_pcos_get_string_length(PDF* p) {
    if (p == nullptr) return 0;
    const std::size_t size = p->stringResult.size();
    // The size is capped at INT_MAX because the C interface returns an int.
    return size < INT_MAX ? static_cast<int>(size) : INT_MAX;
}

const unsigned char* PDF_pcos_get_stream(PDF* p, int doc, int* length,
                                         const char* optlist, const char* path,
                                         ...) {
    // A static one-byte buffer. It is returned for a null p and passed to Call as its fallback, so
    // the caller's pointer is never null on those paths.
    static const unsigned char kEmpty[1] = {0};
    // Zeroed first so that *length reads 0 whenever the call does not reach its answer.
    if (length != nullptr) *length = 0;
    if (p == nullptr) return kEmpty;
    va_list args;
    va_start(args, path);
    const Formatted formatted = FormatPath(p->path, path, args);
    va_end(args);
    return Call(
        p, "PDF_pcos_get_stream", static_cast<const unsigned char*>(kEmpty),
        false,
        [&]() -> const unsigned char* {
            pdflib::Document& document = DocumentOf(p, doc);
            // Argument checks come after the handle check and before the path check, which fixes
            // which error a call with several faults reports.
            CheckStreamArguments("PDF_pcos_get_stream", length, optlist);
            if (formatted != Formatted::Ok) NoPath(formatted);
            // Bound by reference: the pointer handed back points into the string QueryStream
            // returns, not into a copy.
            const std::string& data =
                pdflib::QueryStream(document, p->path, p->streamLimit);
            document.DropWarnings();
            *length = static_cast<int>(data.size());
            return reinterpret_cast<const unsigned char*>(data.c_str());
        },
        [&] {
            return DescribeQuery(doc,
                                 formatted == Formatted::Ok ? p->path : "");
        },
        [&](const unsigned char*) {
            return std::to_string(length != nullptr ? *length : 0) + " bytes";
        });
}

int PDF_pcos_get_stream_info(PDF* p, int doc, int* length, const char* optlist,
                             const char* path, ...) {
    if (length != nullptr) *length = 0;
    if (p == nullptr) return -1;
    va_list args;
    va_start(args, path);
    const Formatted formatted = FormatPath(p->path, path, args);
    va_end(args);
    return Call(
        p, "PDF_pcos_get_stream_info", -1, false,
        [&]() -> int {
            pdflib::Document& document = DocumentOf(p, doc);
            CheckStreamArguments("PDF_pcos_get_stream_info", length, optlist);
            if (formatted != Formatted::Ok) NoPath(formatted);
            const pdflib::StreamSummary summary =
                pdflib::QueryStreamInfo(document, p->path, p->streamLimit);
            document.DropWarnings();
            *length = static_cast<int>(summary.length);
            // The summary's three flags are combined into one bitmask. A cut text stream gives
            // PDF_STREAM_CUT | PDF_STREAM_TEXT; a plain stream gives 0, while Call's fallback -1
            // marks a failure.
            return (summary.cut ? PDF_STREAM_CUT : 0) |
                   (summary.text ? PDF_STREAM_TEXT : 0) |
                   (summary.overBudget ? PDF_STREAM_OVER_BUDGET : 0);
        },
        [&] {
            return DescribeQuery(doc,
                                 formatted == Formatted::Ok ? p->path : "");
        },
        [&](int flags) {
            return std::to_string(length != nullptr ? *length : 0) + " bytes" +
                   ((flags & PDF_STREAM_CUT) != 0 ? ", cut" : "") +
                   ((flags & PDF_STREAM_TEXT) != 0 ? ", text" : "") +
                   ((flags & PDF_STREAM_OVER_BUDGET) != 0 ? ", over budget"
                                                          : "");
        });
}

const char* PDF_pcos_get_keys(PDF* p, int doc, int* count, const char* path,
                              ...) {
    if (count != nullptr) *count = 0;
    if (p == nullptr) return "";
    va_list args;
    va_start(args, path);
    const Formatted formatted = FormatPath(p->path, path, args);
    va_end(args);
    return Call(
        p, "PDF_pcos_get_keys", static_cast<const char*>(""), false,
        [&]() -> const char* {
            pdflib::Document& document = DocumentOf(p, doc);
            if (count == nullptr) {
                Raise(PDF_ValueError, PDF_E_NULL_ARGUMENT,
                      "PDF_pcos_get_keys: no count destination given");
            }
            if (formatted != Formatted::Ok) NoPath(formatted);
            *count = pdflib::QueryKeys(document, p->path, p->keysResult);
            // Unlike the other queries, warnings are dropped only when the document's resolver
            // reports Stepped.
            if (document.resolver().Stepped()) document.DropWarnings();
            return p->keysResult.c_str();
        },
        [&] {
            return DescribeQuery(doc,
                                 formatted == Formatted::Ok ? p->path : "");
        },
        [&](const char*) {
            return std::to_string(count != nullptr ? *count : 0) + " keys " +
                   ShowText(p->keysResult.c_str());
        });
}

int PDF_pcos_get_numbers(PDF* p, int doc, const double** values,
                         const unsigned char** numbers, const char* path,
                         ...) {
    // Static placeholders give both outputs valid one-element targets before anything can fail,
    // including a null p.
    static const double kNoValue = 0;
    static const unsigned char kNoFlag = 0;
    if (values != nullptr) *values = &kNoValue;
    if (numbers != nullptr) *numbers = &kNoFlag;
    if (p == nullptr) return 0;
    va_list args;
    va_start(args, path);
    const Formatted formatted = FormatPath(p->path, path, args);
    va_end(args);
    // Cleared first so that the log line, which reads these vectors, never shows elements left
    // over from an earlier call.
    p->numbersValues.clear();
    p->numbersFlags.clear();
    return Call(
        p, "PDF_pcos_get_numbers", 0, false,
        [&]() -> int {
            pdflib::Document& document = DocumentOf(p, doc);
            if (values == nullptr || numbers == nullptr) {
                Raise(PDF_ValueError, PDF_E_NULL_ARGUMENT,
                      "PDF_pcos_get_numbers: no destination given");
            }
            if (formatted != Formatted::Ok) NoPath(formatted);
            const int count = pdflib::QueryNumbers(
                document, p->path, p->numbersValues, p->numbersFlags);
            document.DropWarnings();
            // With a count of 0 the outputs keep pointing at the placeholders, not at an empty
            // vector's data.
            if (count > 0) {
                *values = p->numbersValues.data();
                *numbers = p->numbersFlags.data();
            }
            return count;
        },
        [&] {
            return DescribeQuery(doc,
                                 formatted == Formatted::Ok ? p->path : "");
        },
        [&](int count) {
            // The first elements show what was answered; a long array's
            // line stays short.
            std::string shown = std::to_string(count) + " elements";
            // At most 16 elements are shown. With 20 flags, the line ends in " ..." after the
            // 16th, and an element whose flag is 0 shows as "-".
            const std::size_t showing =
                std::min<std::size_t>(p->numbersFlags.size(), 16);
            for (std::size_t i = 0; i < showing; ++i) {
                shown += p->numbersFlags[i] != 0
                             ? " " + ShowNumber(p->numbersValues[i])
                             : std::string(" -");
            }
            if (showing < p->numbersFlags.size()) shown += " ...";
            return shown;
        });
}

const char* PDF_convert_to_unicode(PDF* p, const char* inputformat,
                                   const char* inputstring, int inputlen,
                                   int* outputlen, const char* optlist) {
    if (outputlen != nullptr) *outputlen = 0;
    if (p == nullptr) return "";
    return Call(
        p, "PDF_convert_to_unicode", static_cast<const char*>(""), true,
        [&]() -> const char* {
            if (inputformat == nullptr || inputstring == nullptr ||
                outputlen == nullptr) {
                Raise(PDF_ValueError, PDF_E_NULL_ARGUMENT,
                      "PDF_convert_to_unicode: a required argument is null");
            }
            if (inputlen < 0) {
                Raise(PDF_ValueError, PDF_E_OPTION_VALUE,
                      "PDF_convert_to_unicode: negative input length " +
                          std::to_string(inputlen));
            }
            // An `inputlen` of 0 takes the length from the text's terminator, which
            // TerminatedLength measures according to the input format.
            const std::size_t n =
                inputlen == 0
                    ? pdflib::TerminatedLength(inputformat, inputstring)
                    : static_cast<std::size_t>(inputlen);
            std::string converted = pdflib::ConvertToUnicode(
                inputformat, std::string(inputstring, n), optlist);
            // A result longer than INT_MAX - 2 bytes raises PDF_E_BAD_TEXT, so the size that is
            // stored always fits in the int *outputlen.
            if (converted.size() > static_cast<std::size_t>(INT_MAX) - 2) {
                Raise(PDF_ValueError, PDF_E_BAD_TEXT,
                      "PDF_convert_to_unicode: the text is too long");
            }
            // The returned pointer refers to p->convertResult. It stays valid until a later
            // successful conversion on p replaces it.
            p->convertResult = std::move(converted);
            *outputlen = static_cast<int>(p->convertResult.size());
            return p->convertResult.c_str();
        },
        [&] {
            return ShowText(inputformat) + ", " + std::to_string(inputlen) +
                   " bytes, " + Quote(pdflib::MaskedOptionList(optlist));
        },
        [&](const char*) {
            return std::to_string(outputlen != nullptr ? *outputlen : 0) +
                   " bytes";
        });
}

int PDF_get_errnum(PDF* p) {
    if (p == nullptr) return 0;
    // The log line is built only when a log is open, so the string work is skipped otherwise.
    if (p->log.IsOpen()) {
        pdflib::LogCall(p, "PDF_get_errnum", "", std::to_string(p->errnum));
    }
    return p->errnum;
}

const char* PDF_get_errmsg(PDF* p) {
    if (p == nullptr) return "";
    if (p->log.IsOpen()) {
        pdflib::LogCall(p, "PDF_get_errmsg", "", ShowText(p->errmsg.c_str()));
    }
    // The message is copied into p->errmsgText, and a pointer to that copy is returned. A copy
    // that throws gives "" instead of an exception leaving the C interface.
    try {
        p->errmsgText = p->errmsg;
    } catch (...) {
        return "";
    }
    return p->errmsgText.c_str();
}

const char* PDF_get_apiname(PDF* p) {
    if (p == nullptr) return "";
    if (p->log.IsOpen()) {
        pdflib::LogCall(p, "PDF_get_apiname", "", ShowText(p->apiname.c_str()));
    }
    // Copied in the same way as in PDF_get_errmsg, with "" when the copy throws.
    try {
        p->apinameText = p->apiname;
    } catch (...) {
        return "";
    }
    return p->apinameText.c_str();
}

}  // extern "C"
