// The test double of the PDF library's C interface.
#include "tests/support/fake_pdflib.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "pdflib_binding/kal_pdflib_pdi.h"
#include "platform/code_page_conversion.h"

// Answers the PDF library's C functions from in-memory documents. Each call is logged in the
// shared state()'s calls as its name plus its arguments. It may first raise a failure a test
// queued for it in state().raise, then checks that the document handle names an open document
// before answering from the served Document. The served document is the one Install gave, or
// otherwise state().document, in which case opens check file names and passwords against
// state().documents. PDF_s keeps the per-handle error record, the error policy set through
// options, the open handles and the buffers returned texts point into.
struct PDF_s {
    PDF_error_handler handler = nullptr;
    int errnum = 0;
    std::string apiname;
    std::string errmsg;
    bool errorPolicyReturn = false;
    std::string text;       // the last text handed out
    std::string converted;  // the last conversion result
    std::string stream;     // the last stream's data
    std::map<int, bool> documents;
    int nextDocument = 0;
};

namespace fakepdf {

namespace {

// When this is null, queries go to state().document and opens check state().documents.
Document* served = nullptr;

bool IsContainer(const Object* object) {
    return object->type == PDF_TYPE_DICTIONARY ||
           object->type == PDF_TYPE_STREAM || object->type == PDF_TYPE_FSTREAM;
}

bool IsStream(const Object* object) {
    return object->type == PDF_TYPE_STREAM || object->type == PDF_TYPE_FSTREAM;
}

}  // namespace

State& state() {
    // A function-local static exists before its first use, whatever order the test files
    // initialize in.
    static State theState;
    return theState;
}

void Reset() {
    served = nullptr;
    // Assigning a fresh State drops the call log, queued raises, counters and the default document
    // together.
    state() = State();
}

void Install(Document* document) { served = document; }

// This matches entries logged as the bare name or as the name plus a space. For "PDF_get_string",
// the entry "PDF_get_string version" yields "version" and "PDF_get_stringx" yields nothing.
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
        // An empty key covers a list entry that starts with '=', '{' or '}'. A key with no '='
        // after it also fails.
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
                // A backslash before any other byte is kept as an ordinary byte.
                if (c == '\\' && at + 1 < list.size() &&
                    (list[at + 1] == '{' || list[at + 1] == '}' ||
                     list[at + 1] == '\\')) {
                    value += list[at + 1];
                    raw += list.substr(at, 2);
                    at += 2;
                    continue;
                }
                if (c == '{') ++depth;
                // Inner braces stay in the value. For example, "k={a{b}c}" gives "a{b}c".
                if (c == '}' && --depth == 0) {
                    ++at;
                    break;
                }
                value += c;
                raw += c;
                ++at;
            }
            // Text that follows a closing brace without a blank makes the list malformed.
            if (at < list.size() && !blank(list[at])) return false;
        } else {
            while (at < list.size() && !blank(list[at])) {
                // An unbraced value must not contain a brace.
                if (list[at] == '{' || list[at] == '}') return false;
                value += list[at++];
            }
            raw = value;
        }
        (*values)[key] = value;
        if (raws != nullptr) (*raws)[key] = raw;
    }
}

Object* Document::Make(int type) {
    // The document owns every object, so the raw pointers handed out can refer to each other in
    // cycles.
    owned_.push_back(std::make_unique<Object>());
    owned_.back()->type = type;
    return owned_.back().get();
}
Object* Document::Number(double value) {
    Object* o = Make(PDF_TYPE_NUMBER);
    o->number = value;
    return o;
}
Object* Document::Boolean(bool value) {
    Object* o = Make(PDF_TYPE_BOOLEAN);
    // A boolean carries both a number for the number query and a text for the string query.
    o->number = value ? 1 : 0;
    o->text = value ? "true" : "false";
    return o;
}
Object* Document::Name(const std::string& value) {
    Object* o = Make(PDF_TYPE_NAME);
    o->text = value;
    return o;
}
Object* Document::String(const std::string& value) {
    Object* o = Make(PDF_TYPE_STRING);
    o->text = value;
    return o;
}
Object* Document::Array(const std::vector<Object*>& items) {
    Object* o = Make(PDF_TYPE_ARRAY);
    o->items = items;
    return o;
}
Object* Document::Dict(const Entries& entries) {
    Object* o = Make(PDF_TYPE_DICTIONARY);
    for (const auto& entry : entries) o->entries[entry.first] = entry.second;
    return o;
}
Object* Document::Stream(const std::string& data, const Entries& entries,
                         int type) {
    // The object is built as a dictionary so its stream dictionary is filled, then retyped to the
    // stream type passed in.
    Object* o = Dict(entries);
    o->type = type;
    o->text = data;
    return o;
}
void Document::SetRoot(const std::string& name, Object* object) {
    // Setting the same name again replaces the earlier root.
    roots_[name] = object;
}

Object* Document::Resolve(const std::string& path) const {
    // A root registered under the whole path wins before any step walk, so a name containing '/'
    // or '[' can be a root of its own. For example, after SetRoot("pages[0]/Contents", x), that
    // exact path answers x.
    auto whole = roots_.find(path);
    if (whole != roots_.end()) return whole->second;
    // The separator search starts at index 1, so "/Root/Pages[0]" splits into root "/Root", key
    // "Pages" and index 0.
    std::size_t at = path.find_first_of("/[", path.empty() ? 0 : 1);
    auto found = roots_.find(path.substr(0, at));
    if (found == roots_.end()) return nullptr;
    Object* current = found->second;
    while (at != std::string::npos && at < path.size() && current != nullptr) {
        if (path[at] == '/') {
            const std::size_t next = path.find_first_of("/[", at + 1);
            const std::string key = path.substr(at + 1, next - at - 1);
            auto entry = current->entries.find(key);
            current = entry == current->entries.end() ? nullptr : entry->second;
            at = next;
        } else {
            const std::size_t close = path.find(']', at);
            // An unclosed bracket, or brackets holding anything but digits, make the whole path
            // resolve to null.
            if (close == std::string::npos) return nullptr;
            const std::string digits = path.substr(at + 1, close - at - 1);
            if (digits.empty() ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                return nullptr;
            }
            const std::size_t index = std::strtoul(digits.c_str(), nullptr, 10);
            if (current->type == PDF_TYPE_ARRAY) {
                current = index < current->items.size() ? current->items[index]
                                                        : nullptr;
            } else if (index < current->entries.size()) {
                auto entry = current->entries.begin();
                std::advance(entry, static_cast<long>(index));
                current = entry->second;
            } else {
                current = nullptr;
            }
            at = close + 1;
        }
    }
    return current;
}

}  // namespace fakepdf

namespace {

using fakepdf::Object;
using fakepdf::state;

fakepdf::Document& Served() {
    // The installed document wins. Otherwise the state's own document answers, so tests that
    // install nothing still get query logs and counters.
    return fakepdf::served != nullptr ? *fakepdf::served : state().document;
}

void Record(const std::string& call) { state().calls.push_back(call); }

// A query of the open document: logged in the call log and the document's
// own, when it records.
void RecordQuery(const char* function, const std::string& query,
                 const std::string& logged, const std::string& suffix = "") {
    // When the document does not record, the call log skips the query too. The document's list
    // receives `logged`, which some callers prefix, for example "keys:".
    if (!Served().recordQueries) return;
    Record(std::string(function) + " " + query + suffix);
    Served().queries.push_back(logged);
}

std::string Format(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    // The size is measured on a copy of the list because vsnprintf consumes the list it is given.
    // A negative size, from a format error, yields an empty string.
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::vsnprintf(&text[0], text.size() + 1, format, arguments);
    return text;
}

// Fills the error record and calls the handler, which throws in the tests.
void Raise(PDF* p, const char* function, int type, int number,
           const std::string& message) {
    // The number is taken as given, not derived from the type, so tests can ask for the library's
    // exact error numbers.
    p->errnum = number;
    p->apiname = function;
    p->errmsg = message;
    if (p->handler != nullptr) p->handler(p, type, message.c_str());
}

// Raises the error a test asked for on the next call of `function`; true
// when there was one.
bool RaiseRequested(PDF* p, const char* function) {
    // Each queued failure fires once. It is erased before Raise because the handler throws, and
    // the next call then runs normally.
    auto found = state().raise.find(function);
    if (found == state().raise.end()) return false;
    const fakepdf::Failure failure = found->second;
    state().raise.erase(found);
    Raise(p, function, failure.type, failure.number, failure.message);
    return true;
}

// Raises a value error for a handle that names no open document.
bool RaiseUnknownHandle(PDF* p, const char* function, int doc) {
    // Open handles are kept per PDF object, so a handle from another PDF object counts as unknown.
    if (p->documents.count(doc) != 0) return false;
    Raise(p, function, PDF_ValueError, PDF_E_BAD_HANDLE,
          "Unknown document handle " + std::to_string(doc));
    return true;
}

int Count(const Object* object) {
    if (object == nullptr) return 0;
    if (object->type == PDF_TYPE_ARRAY) {
        return static_cast<int>(object->items.size());
    }
    if (fakepdf::IsContainer(object)) {
        return static_cast<int>(object->entries.size());
    }
    return 0;
}

// The stream's data as the library gives it: a reported length past the
// data reads as zero bytes, as a stream whose text ends early.
std::string StreamData(const Object* object, int* length) {
    *length = object->streamLength >= 0 ? object->streamLength
                                        : static_cast<int>(object->text.size());
    // For example, text "abc" with streamLength 5 gives "abc" plus two zero bytes. With
    // streamLength 2, *length is 2, but the full text is still returned.
    std::string data = object->text;
    if (static_cast<std::size_t>(*length) > data.size()) {
        data.resize(static_cast<std::size_t>(*length), '\0');
    }
    return data;
}

// Strict, like the library: a byte sequence the format does not define is
// a failure, not a substitute character. False when the format is unknown
// (`known` false) or the input does not read in it.
bool Convert(const std::string& format, const std::string& input,
             std::string* out, bool* known) {
    // The library's "utf8" maps to the code-page name "UTF-8". Any other format name goes to the
    // platform code-page tables as it stands.
    const std::string name = format == "utf8" ? "UTF-8" : format;
    *known = platform::IsKnownCodePage(name);
    std::u32string points;
    if (!*known || !platform::ToCodePoints(input, name, points)) return false;
    std::string utf8;
    for (const char32_t c : points) {
        // The UTF-8 encoding is done by hand. For example, U+00E9 takes the two-byte branch (0xC3
        // 0xA9), U+20AC the three-byte branch (0xE2 0x82 0xAC), and code points from 0x10000 up
        // take four bytes.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // A surrogate decoded from the input fails the conversion while `known` stays true, so
            // the caller reports invalid text rather than an unknown format.
            if (c >= 0xD800 && c <= 0xDFFF) return false;  // unpaired
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *out = utf8;
    return true;
}

}  // namespace

extern "C" {

PDF* PDF_new(void) {
    // This goes through PDF_new2, so its creation is logged and newGivesNull applies to it as
    // well.
    return PDF_new2(nullptr, nullptr, nullptr, nullptr, nullptr);
}

PDF* PDF_new2(PDF_error_handler errorhandler, PDF_alloc_proc, PDF_realloc_proc,
              PDF_free_proc, void*) {
    Record("PDF_new2");
    // On this path liveObjects stays unchanged, since nothing was created.
    if (state().newGivesNull) return nullptr;
    PDF* p = new PDF_s;
    p->handler = errorhandler;
    ++state().liveObjects;
    return p;
}

void PDF_delete(PDF* p) {
    Record("PDF_delete");
    if (p == nullptr) return;
    // Documents still open on the handle are counted out of openDocuments, but closeCount does not
    // change.
    state().openDocuments -= static_cast<int>(p->documents.size());
    --state().liveObjects;
    delete p;
}

const char* PDF_get_string(PDF* p, int, const char* key) {
    Record(std::string("PDF_get_string ") + key);
    // A queued raise returns an empty string if the handler does not throw.
    if (RaiseRequested(p, "PDF_get_string")) return "";
    p->text =
        std::string(key) == "version" ? "0.0.0 test double (qpdf none)" : "";
    return p->text.c_str();
}

void PDF_set_option(PDF* p, const char* optlist) {
    Record(std::string("PDF_set_option ") + optlist);
    if (RaiseRequested(p, "PDF_set_option")) return;
    std::map<std::string, std::string> options;
    // A malformed list raises a syntax error and leaves the error policy unchanged.
    if (!fakepdf::ParseOptionList(optlist, &options)) {
        Raise(p, "PDF_set_option", PDF_SyntaxError, PDF_E_OPTION_SYNTAX,
              std::string("Malformed option list '") + optlist + "'");
        return;
    }
    auto policy = options.find("errorpolicy");
    if (policy != options.end()) {
        // Any other errorpolicy value turns raising back on. With "return", later failed opens and
        // conversions fill the record and return instead of calling the handler.
        p->errorPolicyReturn = policy->second == "return";
    }
}

int PDF_open_pdi_document(PDF* p, const char* filename, int,
                          const char* optlist) {
    Record(std::string("PDF_open_pdi_document ") + filename + " | " + optlist);
    if (RaiseRequested(p, "PDF_open_pdi_document")) return -1;
    std::map<std::string, std::string> options;
    // A parse failure is ignored here, and the options read before it still count.
    fakepdf::ParseOptionList(optlist, &options);
    const char* failure = nullptr;
    int number = 0;
    // With a document installed, every name and password opens. Otherwise the file must be listed
    // in state().documents, and its stored password must equal the option. An absent option reads
    // as empty, so it matches an empty stored password.
    if (fakepdf::served == nullptr) {
        auto document = state().documents.find(filename);
        if (document == state().documents.end()) {
            failure = "file not found";
            number = PDF_E_FILE_NOT_FOUND;
        } else if (document->second != options["password"]) {
            // A missing password and a wrong password fail with different numbers and messages.
            const bool none = options["password"].empty();
            failure = none ? "password required" : "wrong password";
            number = none ? PDF_E_PASSWORD_REQUIRED : PDF_E_PASSWORD_WRONG;
        }
    }
    if (failure != nullptr) {
        const std::string message = std::string("Couldn't open PDF file '") +
                                    filename + "': " + failure;
        if (p->errorPolicyReturn) {
            p->errnum = number;
            p->apiname = "PDF_open_pdi_document";
            p->errmsg = message;
        } else {
            Raise(p, "PDF_open_pdi_document", PDF_IOError, number, message);
        }
        return -1;
    }
    // Handles count up from 0 for each PDF object and are never reused after a close.
    const int handle = p->nextDocument++;
    p->documents[handle] = true;
    ++state().openDocuments;
    return handle;
}

void PDF_close_pdi_document(PDF* p, int doc) {
    Record("PDF_close_pdi_document " + std::to_string(doc));
    if (RaiseRequested(p, "PDF_close_pdi_document")) return;
    if (RaiseUnknownHandle(p, "PDF_close_pdi_document", doc)) return;
    p->documents.erase(doc);
    --state().openDocuments;
    // closeCount goes on the served document, which is state().document when none is installed.
    ++Served().closeCount;
}

double PDF_pcos_get_number(PDF* p, int doc, const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = Format(path, arguments);
    va_end(arguments);
    RecordQuery("PDF_pcos_get_number", query, query);
    // The query is logged before a queued raise fires, so failed calls appear in the log too.
    if (RaiseRequested(p, "PDF_pcos_get_number")) return -1;
    if (RaiseUnknownHandle(p, "PDF_pcos_get_number", doc)) return -1;
    const fakepdf::Document& document = Served();

    if (query.compare(0, 5, "type:") == 0) {
        const std::string rest = query.substr(5);
        for (const char* inner : {"length:", "pcosid:"}) {
            const std::string prefix = inner;
            if (rest.compare(0, prefix.size(), prefix) == 0) {
                // Type queries over "length:" and "pcosid:" paths answer number when the target
                // resolves and nothing otherwise. The target's failType is not consulted.
                return document.Resolve(rest.substr(prefix.size())) != nullptr
                           ? PDF_TYPE_NUMBER
                           : PDF_TYPE_NOTHING;
            }
        }
        const Object* object = document.Resolve(rest);
        // failType makes only the type query fail; value queries on the same object still answer.
        if (object != nullptr && object->failType) {
            Raise(p, "PDF_pcos_get_number", PDF_RuntimeError,
                  PDF_E_DAMAGED_DATA, "damaged object at " + rest);
            return -1;
        }
        return object != nullptr ? object->type : PDF_TYPE_NOTHING;
    }
    if (query.compare(0, 7, "length:") == 0) {
        const Object* object = document.Resolve(query.substr(7));
        // A length a test set overrides the counted entries. For example, an array of 3 items with
        // length 10 answers 10.
        if (object != nullptr && object->length) return *object->length;
        // An unresolved path counts as 0 and never raises.
        return Count(object);
    }
    if (query.compare(0, 7, "pcosid:") == 0) {
        const Object* object = document.Resolve(query.substr(7));
        if (object == nullptr) {
            Raise(p, "PDF_pcos_get_number", PDF_ValueError, PDF_E_PATH_NOTHING,
                  "no object at " + query.substr(7));
            return -1;
        }
        return object->id;
    }
    const Object* object = document.Resolve(query);
    // Only booleans and numbers have a number. A missing object raises a value error, and any
    // other type, or failValues, raises a type error.
    if (object == nullptr || object->failValues ||
        (object->type != PDF_TYPE_BOOLEAN && object->type != PDF_TYPE_NUMBER)) {
        if (object == nullptr) {
            Raise(p, "PDF_pcos_get_number", PDF_ValueError, PDF_E_PATH_NOTHING,
                  "no number at " + query);
        } else {
            Raise(p, "PDF_pcos_get_number", PDF_TypeError, PDF_E_WRONG_TYPE,
                  "no number at " + query);
        }
        return -1;
    }
    return object->number;
}

const char* PDF_pcos_get_string(PDF* p, int doc, const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = Format(path, arguments);
    va_end(arguments);
    RecordQuery("PDF_pcos_get_string", query, query);
    // The buffer is cleared first, so PDF_pcos_get_string_length reads 0 after a raise or a null
    // answer.
    p->text.clear();
    if (RaiseRequested(p, "PDF_pcos_get_string")) return "";
    if (RaiseUnknownHandle(p, "PDF_pcos_get_string", doc)) return "";
    const Object* object = Served().Resolve(query);
    if (object == nullptr || object->failValues ||
        (object->type != PDF_TYPE_BOOLEAN && object->type != PDF_TYPE_NAME &&
         object->type != PDF_TYPE_STRING)) {
        Raise(p, "PDF_pcos_get_string", PDF_TypeError, PDF_E_WRONG_TYPE,
              "no text at " + query);
        return "";
    }
    // noText answers null after the type gate, so an object that is a text can still give no
    // string.
    if (object->noText) return nullptr;
    p->text = object->text;
    return p->text.c_str();
}

int PDF_pcos_get_string_length(PDF* p) {
    // The stored string's size counts bytes past any embedded zero, which strlen on the returned
    // pointer would stop at.
    return p == nullptr ? 0 : static_cast<int>(p->text.size());
}

const unsigned char* PDF_pcos_get_stream(PDF* p, int doc, int* length,
                                         const char* optlist, const char* path,
                                         ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = Format(path, arguments);
    va_end(arguments);
    // The call log gets " | " plus the option list, while the document's list gets the bare path.
    RecordQuery("PDF_pcos_get_stream", query, query,
                std::string(" | ") + optlist);
    *length = 0;
    if (RaiseRequested(p, "PDF_pcos_get_stream")) return nullptr;
    if (RaiseUnknownHandle(p, "PDF_pcos_get_stream", doc)) return nullptr;
    const Object* object = Served().Resolve(query);
    if (object == nullptr || object->failValues || !fakepdf::IsStream(object)) {
        Raise(p, "PDF_pcos_get_stream", PDF_TypeError, PDF_E_WRONG_TYPE,
              "no stream at " + query);
        return nullptr;
    }
    // The data is copied into the handle, so the pointer stays valid until the next stream query
    // on this handle.
    p->stream = StreamData(object, length);
    return reinterpret_cast<const unsigned char*>(p->stream.c_str());
}

// The count and kind of the stream PDF_pcos_get_stream would give; a
// stream marked cut went on past the library's limit.
int PDF_pcos_get_stream_info(PDF* p, int doc, int* length, const char* optlist,
                             const char* path, ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = Format(path, arguments);
    va_end(arguments);
    // Info queries go to the call log only, never to the document's own list.
    if (Served().recordQueries) {
        Record("PDF_pcos_get_stream_info " + query + " | " + optlist);
    }
    *length = 0;
    if (RaiseRequested(p, "PDF_pcos_get_stream_info")) return -1;
    if (RaiseUnknownHandle(p, "PDF_pcos_get_stream_info", doc)) return -1;
    const Object* object = Served().Resolve(query);
    if (object == nullptr || object->failValues || !fakepdf::IsStream(object)) {
        Raise(p, "PDF_pcos_get_stream_info", PDF_TypeError, PDF_E_WRONG_TYPE,
              "no stream at " + query);
        return -1;
    }
    const std::string data = StreamData(object, length);
    // The text flag comes from the binding's PcosStreamHasText over the same bytes the stream
    // query would return, so the two functions agree.
    const bool text = PcosStreamHasText(
        reinterpret_cast<const unsigned char*>(data.data()), *length);
    return (object->streamCut ? PDF_STREAM_CUT : 0) |
           (text ? PDF_STREAM_TEXT : 0);
}

// Each key of the dictionary as a step that reads back as the key: its
// '#', '/' and '[' bytes as #xx.
const char* PDF_pcos_get_keys(PDF* p, int doc, int* count, const char* path,
                              ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = Format(path, arguments);
    va_end(arguments);
    RecordQuery("PDF_pcos_get_keys", query, "keys:" + query);
    *count = 0;
    p->text.clear();
    if (RaiseRequested(p, "PDF_pcos_get_keys")) return "";
    if (RaiseUnknownHandle(p, "PDF_pcos_get_keys", doc)) return "";
    const Object* object = Served().Resolve(query);
    // An unresolved or non-container path gives an empty list with count 0 instead of an error.
    if (object == nullptr || !fakepdf::IsContainer(object))
        return p->text.c_str();
    if (object->failKeys) {
        *count = -1;
        return p->text.c_str();
    }
    for (const auto& entry : object->entries) {
        p->text += '/';
        for (const char c : entry.first) {
            // For example, the key "a/b" is listed as "/a#2Fb", and "x#y" as "/x#23y".
            if (c == '#' || c == '/' || c == '[') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "#%02X",
                              static_cast<unsigned char>(c));
                p->text += escaped;
            } else {
                p->text += c;
            }
        }
        ++*count;
    }
    return p->text.c_str();
}

int PDF_pcos_get_numbers(PDF* p, int doc, const double** values,
                         const unsigned char** numbers, const char* path,
                         ...) {
    va_list arguments;
    va_start(arguments, path);
    const std::string query = Format(path, arguments);
    va_end(arguments);
    // The answers live in statics, so the pointers handed out stay valid until the next call of
    // this function, whatever the handle.
    static std::vector<double> answeredValues;
    static std::vector<unsigned char> answeredFlags;
    answeredValues.clear();
    answeredFlags.clear();
    static const double kNoValue = 0;
    static const unsigned char kNoFlag = 0;
    *values = &kNoValue;
    *numbers = &kNoFlag;
    if (RaiseRequested(p, "PDF_pcos_get_numbers")) return 0;
    if (RaiseUnknownHandle(p, "PDF_pcos_get_numbers", doc)) return 0;
    const Object* object = Served().Resolve(query);
    // Only an array with a number marked direct answers: the walks of the
    // other tests ask as they did.
    if (object == nullptr || object->type != PDF_TYPE_ARRAY) return 0;
    bool any = false;
    for (const Object* item : object->items) {
        // An element counts only when it is a number a test marked direct. Every other element
        // reads 0 with flag 0. For example, [5 direct, a name, 7 not direct] gives values 5, 0, 0
        // and flags 1, 0, 0.
        const bool direct = item != nullptr && item->direct &&
                            item->type == PDF_TYPE_NUMBER;
        answeredValues.push_back(direct ? item->number : 0.0);
        answeredFlags.push_back(direct ? 1 : 0);
        any = any || direct;
    }
    // If no element counts, 0 is returned and nothing is logged.
    if (!any) return 0;
    // The call is logged only when it answers, with a "numbers:" prefix in the document's list.
    RecordQuery("PDF_pcos_get_numbers", query, "numbers:" + query);
    *values = answeredValues.data();
    *numbers = answeredFlags.data();
    return static_cast<int>(answeredFlags.size());
}

const char* PDF_convert_to_unicode(PDF* p, const char* inputformat,
                                   const char* inputstring, int inputlen,
                                   int* outputlen, const char* optlist) {
    // An input length of 0 means the input is terminated, so it is measured here. Only counted
    // input is recorded in convertedSizes.
    const std::size_t size = inputlen == 0
                                 ? std::char_traits<char>::length(inputstring)
                                 : static_cast<std::size_t>(inputlen);
    const std::string input(inputstring, size);
    Record(std::string("PDF_convert_to_unicode ") + inputformat + " | " +
           optlist);
    *outputlen = 0;
    // *outputlen was already set to 0 for this and every other failure path.
    if (RaiseRequested(p, "PDF_convert_to_unicode")) return "";
    if (inputlen > 0) Served().convertedSizes.push_back(size);
    bool known = false;
    if (!Convert(inputformat, input, &p->converted, &known)) {
        // An unknown format and invalid text fail with different numbers. Under the return policy
        // they only fill the record, and the caller sees an empty result with length 0.
        const int number = known ? PDF_E_BAD_TEXT : PDF_E_FORMAT_UNKNOWN;
        const std::string message =
            known
                ? "Text not valid in format '" + std::string(inputformat) + "'"
                : "Unknown input format '" + std::string(inputformat) + "'";
        if (p->errorPolicyReturn) {
            p->errnum = number;
            p->apiname = "PDF_convert_to_unicode";
            p->errmsg = message;
        } else {
            Raise(p, "PDF_convert_to_unicode", PDF_ValueError, number, message);
        }
        return "";
    }
    *outputlen = static_cast<int>(p->converted.size());
    return p->converted.c_str();
}

int PDF_get_errnum(PDF* p) {
    // Each getter logs its call, so CallsOf can show whether, and in what order, the error record
    // was read.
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

// The in-memory documents are never damaged: no warnings.
int PDF_get_warning_count(PDF*) {
    Record("PDF_get_warning_count");
    return 0;
}

const char* PDF_get_warning(PDF*, int, const char** object, long long* offset) {
    Record("PDF_get_warning");
    // Both out parameters are optional. When present, they are set to an empty object name and
    // offset -1.
    if (object != nullptr) *object = "";
    if (offset != nullptr) *offset = -1;
    return nullptr;
}

}  // extern "C"
