// The test double of the PDF library's C interface.
#include "tests/binding/fake_pdflib.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib_pdi.h"

struct PDF_s {
    PDF_error_handler handler = nullptr;
    int errnum = 0;
    std::string apiname;
    std::string errmsg;
    bool errorPolicyReturn = false;
    std::string text;  // the last text handed out
    std::string stream;
    std::map<int, bool> documents;
    int nextDocument = 0;
};

namespace fakepdf {

State& state() {
    static State theState;
    return theState;
}

void Reset() { state() = State(); }

std::vector<std::string> CallsOf(const std::string& function) {
    std::vector<std::string> found;
    for (const std::string& call : state().calls) {
        if (call.compare(0, function.size() + 1, function + " ") == 0) {
            found.push_back(call.substr(function.size() + 1));
        } else if (call == function) {
            found.push_back("");
        }
    }
    return found;
}

bool ParseOptionList(const std::string& list,
                     std::map<std::string, std::string>* values,
                     std::map<std::string, std::string>* raws) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
               c == '\v';
    };
    std::size_t at = 0;
    while (true) {
        while (at < list.size() && blank(list[at])) ++at;
        if (at == list.size()) return true;
        const std::size_t keyStart = at;
        while (at < list.size() && !blank(list[at]) && list[at] != '=' &&
               list[at] != '{' && list[at] != '}') {
            ++at;
        }
        const std::string key = list.substr(keyStart, at - keyStart);
        if (key.empty() || at == list.size() || list[at] != '=') return false;
        ++at;
        std::string value;
        std::string raw;
        if (at < list.size() && list[at] == '{') {
            int depth = 1;
            ++at;
            while (true) {
                if (at == list.size()) return false;  // unbalanced
                const char c = list[at];
                if (c == '\\' && at + 1 < list.size() &&
                    (list[at + 1] == '{' || list[at + 1] == '}' ||
                     list[at + 1] == '\\')) {
                    value += list[at + 1];
                    raw += list.substr(at, 2);
                    at += 2;
                    continue;
                }
                if (c == '{') ++depth;
                if (c == '}' && --depth == 0) {
                    ++at;
                    break;
                }
                value += c;
                raw += c;
                ++at;
            }
            if (at < list.size() && !blank(list[at])) return false;
        } else {
            while (at < list.size() && !blank(list[at])) {
                if (list[at] == '{' || list[at] == '}') return false;
                value += list[at++];
            }
            raw = value;
        }
        (*values)[key] = value;
        if (raws != nullptr) (*raws)[key] = raw;
    }
}

}  // namespace fakepdf

namespace {

using fakepdf::state;

void Record(const std::string& call) { state().calls.push_back(call); }

std::string Format(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::vsnprintf(&text[0], text.size() + 1, format, arguments);
    return text;
}

// Fills the error record and calls the handler. True when the handler
// returned, in which case the caller returns its failure value.
bool Raise(PDF* p, const char* function, int type, int number,
           const std::string& message) {
    p->errnum = number;
    p->apiname = function;
    p->errmsg = message;
    if (p->handler != nullptr) p->handler(p, type, message.c_str());
    return true;
}

// Raises the error a test asked for on the next call of `function`.
bool RaiseRequested(PDF* p, const char* function) {
    auto found = state().raise.find(function);
    if (found == state().raise.end()) return false;
    const fakepdf::Failure failure = found->second;
    state().raise.erase(found);
    return Raise(p, function, failure.type, failure.number, failure.message);
}

const fakepdf::Object* Find(const std::string& path) {
    auto found = state().objects.find(path);
    return found == state().objects.end() ? nullptr : &found->second;
}

// Strict, like the library: a byte sequence the code page does not define
// is a failure, not a substitute character.
bool Convert(const char* from, const std::string& input, std::string* out) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(from, &status);
    if (U_FAILURE(status)) return false;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                        nullptr, &status);
    std::u16string units(input.size() + 1, u'\0');
    const int32_t count = ucnv_toUChars(
        converter, units.data(), static_cast<int32_t>(units.size()),
        input.data(), static_cast<int32_t>(input.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) return false;
    std::string buffer(static_cast<std::size_t>(count) * 3 + 4, '\0');
    int32_t written = 0;
    u_strToUTF8(buffer.data(), static_cast<int32_t>(buffer.size()), &written,
                units.data(), count, &status);
    if (U_FAILURE(status)) return false;
    buffer.resize(static_cast<std::size_t>(written));
    *out = buffer;
    return true;
}

}  // namespace

extern "C" {

PDF* PDF_new(void) {
    return PDF_new2(nullptr, nullptr, nullptr, nullptr, nullptr);
}

PDF* PDF_new2(PDF_error_handler errorhandler, PDF_alloc_proc, PDF_realloc_proc,
              PDF_free_proc, void*) {
    Record("PDF_new2");
    if (state().newGivesNull) return nullptr;
    PDF* p = new PDF_s;
    p->handler = errorhandler;
    ++state().liveObjects;
    return p;
}

void PDF_delete(PDF* p) {
    Record("PDF_delete");
    if (p == nullptr) return;
    state().openDocuments -= static_cast<int>(p->documents.size());
    --state().liveObjects;
    delete p;
}

const char* PDF_get_string(PDF* p, int, const char* key) {
    Record(std::string("PDF_get_string ") + key);
    if (RaiseRequested(p, "PDF_get_string")) return "";
    p->text =
        std::string(key) == "version" ? "0.0.0 test double (qpdf none)" : "";
    return p->text.c_str();
}

void PDF_set_option(PDF* p, const char* optlist) {
    Record(std::string("PDF_set_option ") + optlist);
    if (RaiseRequested(p, "PDF_set_option")) return;
    std::map<std::string, std::string> options;
    if (!fakepdf::ParseOptionList(optlist, &options)) {
        Raise(p, "PDF_set_option", PDF_SyntaxError, 1100,
              std::string("Malformed option list '") + optlist + "'");
        return;
    }
    auto policy = options.find("errorpolicy");
    if (policy != options.end()) {
        p->errorPolicyReturn = policy->second == "return";
    }
}

int PDF_open_pdi_document(PDF* p, const char* filename, int,
                          const char* optlist) {
    Record(std::string("PDF_open_pdi_document ") + filename + " | " + optlist);
    if (RaiseRequested(p, "PDF_open_pdi_document")) return -1;
    std::map<std::string, std::string> options;
    fakepdf::ParseOptionList(optlist, &options);
    auto document = state().documents.find(filename);
    const char* failure = nullptr;
    if (document == state().documents.end()) {
        failure = "file not found";
    } else if (document->second != options["password"]) {
        failure = options["password"].empty() ? "password required"
                                              : "wrong password";
    }
    if (failure != nullptr) {
        const std::string message = std::string("Couldn't open PDF file '") +
                                    filename + "': " + failure;
        if (p->errorPolicyReturn) {
            p->errnum = 2000;
            p->apiname = "PDF_open_pdi_document";
            p->errmsg = message;
        } else {
            Raise(p, "PDF_open_pdi_document", PDF_IOError, 2000, message);
        }
        return -1;
    }
    const int handle = p->nextDocument++;
    p->documents[handle] = true;
    ++state().openDocuments;
    return handle;
}

void PDF_close_pdi_document(PDF* p, int doc) {
    Record("PDF_close_pdi_document " + std::to_string(doc));
    if (RaiseRequested(p, "PDF_close_pdi_document")) return;
    if (p->documents.erase(doc) == 0) {
        Raise(p, "PDF_close_pdi_document", PDF_ValueError, 2100,
              "Unknown document handle " + std::to_string(doc));
        return;
    }
    --state().openDocuments;
}

double PDF_pcos_get_number(PDF* p, int doc, const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string formatted = Format(path, arguments);
    va_end(arguments);
    Record("PDF_pcos_get_number " + formatted);
    if (RaiseRequested(p, "PDF_pcos_get_number")) return -1;
    if (p->documents.count(doc) == 0) {
        Raise(p, "PDF_pcos_get_number", PDF_ValueError, 2100,
              "Unknown document handle " + std::to_string(doc));
        return -1;
    }
    if (formatted.compare(0, 5, "type:") == 0) {
        const fakepdf::Object* object = Find(formatted.substr(5));
        return object != nullptr ? object->type : 0;
    }
    if (formatted.compare(0, 7, "length:") == 0) {
        const fakepdf::Object* object = Find(formatted.substr(7));
        return object != nullptr ? object->length : 0;
    }
    const fakepdf::Object* object = Find(formatted);
    if (object == nullptr || (object->type != 1 && object->type != 2)) {
        Raise(p, "PDF_pcos_get_number", PDF_TypeError, 2200,
              "No number at '" + formatted + "'");
        return -1;
    }
    return object->number;
}

const char* PDF_pcos_get_string(PDF* p, int, const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string formatted = Format(path, arguments);
    va_end(arguments);
    Record("PDF_pcos_get_string " + formatted);
    if (RaiseRequested(p, "PDF_pcos_get_string")) return "";
    const fakepdf::Object* object = Find(formatted);
    if (object == nullptr) {
        Raise(p, "PDF_pcos_get_string", PDF_TypeError, 2200,
              "No text at '" + formatted + "'");
        return "";
    }
    p->text = object->text;
    return p->text.c_str();
}

const unsigned char* PDF_pcos_get_stream(PDF* p, int, int* length,
                                         const char* optlist, const char* path,
                                         ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string formatted = Format(path, arguments);
    va_end(arguments);
    Record("PDF_pcos_get_stream " + formatted + " | " + optlist);
    if (RaiseRequested(p, "PDF_pcos_get_stream")) return nullptr;
    const fakepdf::Object* object = Find(formatted);
    p->stream = object != nullptr ? object->bytes : std::string();
    *length = static_cast<int>(p->stream.size());
    return reinterpret_cast<const unsigned char*>(p->stream.c_str());
}

int PDF_pcos_get_stream_info(PDF* p, int, int* length, const char* optlist,
                             const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string formatted = Format(path, arguments);
    va_end(arguments);
    Record("PDF_pcos_get_stream_info " + formatted + " | " + optlist);
    *length = 0;
    if (RaiseRequested(p, "PDF_pcos_get_stream_info")) return -1;
    const fakepdf::Object* object = Find(formatted);
    const std::string bytes = object != nullptr ? object->bytes : std::string();
    *length = static_cast<int>(bytes.size());
    return PcosStreamHasText(
               reinterpret_cast<const unsigned char*>(bytes.data()), *length)
               ? PDF_STREAM_TEXT
               : 0;
}

const char* PDF_pcos_get_keys(PDF* p, int doc, int* count, const char* path,
                              ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string formatted = Format(path, arguments);
    va_end(arguments);
    Record("PDF_pcos_get_keys " + formatted);
    *count = 0;
    if (RaiseRequested(p, "PDF_pcos_get_keys")) return "";
    if (p->documents.count(doc) == 0) {
        Raise(p, "PDF_pcos_get_keys", PDF_ValueError, 2100,
              "Unknown document handle " + std::to_string(doc));
        return "";
    }
    const auto found = fakepdf::state().keyListings.find(formatted);
    if (found == fakepdf::state().keyListings.end()) return "";
    *count = found->second.count;
    p->text = found->second.steps;
    return p->text.c_str();
}

const char* PDF_convert_to_unicode(PDF* p, const char* inputformat,
                                   const char* inputstring, int inputlen,
                                   int* outputlen, const char* optlist) {
    const std::string input =
        inputlen == 0
            ? std::string(inputstring)
            : std::string(inputstring, static_cast<std::size_t>(inputlen));
    Record(std::string("PDF_convert_to_unicode ") + inputformat + " | " +
           optlist);
    *outputlen = 0;
    if (RaiseRequested(p, "PDF_convert_to_unicode")) return "";
    const std::string format = inputformat;
    std::string converted;
    if (format == "utf8") {
        converted = input;
    } else if (!Convert(format.c_str(), input, &converted)) {
        if (!p->errorPolicyReturn) {
            Raise(p, "PDF_convert_to_unicode", PDF_ValueError, 2300,
                  "Unknown input format '" + format + "'");
        }
        return "";
    }
    p->text = converted;
    *outputlen = static_cast<int>(p->text.size());
    return p->text.c_str();
}

int PDF_get_errnum(PDF* p) {
    Record("PDF_get_errnum");
    return p->errnum;
}

const char* PDF_get_errmsg(PDF* p) {
    Record("PDF_get_errmsg");
    return p->errmsg.c_str();
}

const char* PDF_get_apiname(PDF* p) {
    Record("PDF_get_apiname");
    return p->apiname.c_str();
}

// The double's documents are never damaged: no warnings.
int PDF_get_warning_count(PDF*) {
    Record("PDF_get_warning_count");
    return 0;
}

const char* PDF_get_warning(PDF*, int, const char** object, long long* offset) {
    Record("PDF_get_warning");
    if (object != nullptr) *object = "";
    if (offset != nullptr) *offset = -1;
    return nullptr;
}

}  // extern "C"
