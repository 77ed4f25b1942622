// file_key_order.h - the order in which the file writes the keys of a
// dictionary.
//
// Internal to the library. qpdf keeps dictionary entries sorted by key, so
// the order of resource names as written (which decides the order of the
// fonts, images, ... of one resource dictionary, as other PDF readers list
// them) is read back from the file: the indirect object that holds the
// dictionary is tokenized once and the key order of its dictionaries kept.
#ifndef QUILLON_PDFLIB_FILE_KEY_ORDER_H
#define QUILLON_PDFLIB_FILE_KEY_ORDER_H

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

class InputSource;
class QPDF;
class QPDFXRefEntry;

namespace pdflib {

// Where a dictionary stands in the file: the indirect object `owner` and
// the keys leading from it to the dictionary (empty: the owner itself, or
// a stream's dictionary). An uninitialised owner means "not known".
struct Origin {
    QPDFObjectHandle owner;
    std::vector<std::string> path;

    // The origin of `child`, found under this origin's dictionary through
    // `steps`: the child itself when indirect.
    Origin Child(QPDFObjectHandle child,
                 std::initializer_list<const char*> steps) const;
};

using Entries = std::vector<std::pair<std::string, QPDFObjectHandle>>;

class KeyOrder {
public:
    // fileName: where the file is read again (empty: the name qpdf has).
    explicit KeyOrder(QPDF& pdf, std::string fileName = "");
    ~KeyOrder();
    KeyOrder(const KeyOrder&) = delete;
    KeyOrder& operator=(const KeyOrder&) = delete;

    // The non-null entries of `dict` (keys with their "/"), in the order
    // the file writes them at `origin`; key order where the file cannot
    // tell (an object made in memory, a damaged object, another set of
    // keys in the file than in the document now). Never throws.
    Entries Of(QPDFObjectHandle dict, const Origin& origin);

    // A dictionary as the file writes it (defined with the parser).
    struct RawDict;

private:
    const RawDict* Parsed(QPDFObjectHandle owner);
    // The owner's dictionary as the file writes it, read from where qpdf
    // read it (qpdf's cross-reference entries, header, object streams);
    // null where that cannot be made sure of.
    std::unique_ptr<RawDict> Parse(QPDFObjectHandle owner);
    // The decoded object stream `number`, and in `offset` where its header
    // puts `object`.
    std::shared_ptr<InputSource> ObjectStream(int number, int object,
                                              long long& offset);

    // One decoded object stream, its header read once.
    struct DecodedStream;
    std::shared_ptr<DecodedStream> Decode(int number);

    QPDF& pdf_;
    bool xrefLoaded_ = false;
    bool xrefReloaded_ = false;
    std::map<QPDFObjGen, QPDFXRefEntry> xref_;
    std::string fileName_;
    std::shared_ptr<InputSource> file_;
    bool fileTried_ = false;
    // Bytes before the header: qpdf's offsets count from there.
    long long headerOffset_ = 0;
    std::map<QPDFObjGen, std::unique_ptr<RawDict>> parsed_;
    // The object streams decoded most recently, newest first, within a
    // byte budget; and all bytes decoded so far, which a budget bounds too:
    // owners spread over many large streams must cost neither memory nor
    // time without end (past the budget the order falls back).
    std::list<std::shared_ptr<DecodedStream>> recentStreams_;
    std::size_t recentBytes_ = 0;
    std::size_t decodedBytes_ = 0;
    std::set<int> undecodable_;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_FILE_KEY_ORDER_H
