// document.h - one open document: the qpdf object over the file, its
// pseudo objects (made on first use), the path resolver with its memory
// of the last path, and the buffer of the last stream handed out.
#ifndef QUILLON_PDFLIB_DOCUMENT_H
#define QUILLON_PDFLIB_DOCUMENT_H

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pdflib/collections/collections.h"
#include "pdflib/log.h"
#include "pdflib/node.h"
#include "pdflib/page_tree.h"
#include "pdflib/resolver.h"
#include "pdflib/stream_cache.h"
#include "pdflib/warnings.h"

namespace pdflib {

class Document : public RootSource {
public:
    // Opens the file `name` with `password`, recovery of damaged files on,
    // qpdf's warnings going to `log` and into `warnings` (those of an
    // attempt that fails too). The name is UTF-8 (no BOM), or, when
    // `nameIsNative`, the file system's own bytes, opened as they are.
    // Raises an I/O error (or a value error for an unusable name) that says
    // why the file cannot be opened.
    static std::unique_ptr<Document> Open(const std::string& name,
                                          bool nameIsNative,
                                          const std::string& password, Log& log,
                                          WarningList& warnings);
    ~Document() override;

    QPDFObjectHandle Trailer() override;
    NodePtr Pseudo(const std::string& name) override;

    Resolver& resolver() { return resolver_; }
    std::string& streamBuffer() { return streamBuffer_; }
    StreamCache& streamCache() { return streamCache_; }
    Log& log() { return log_; }
    // Adds a warning about this document to the library's list.
    void Warn(std::string object, long long offset, std::string message) {
        warnings_.Add(warningSource_, std::move(object), offset,
                      std::move(message));
    }
    QPDF& pdf() { return *pdf_; }
    // Whether the page count reads of each page only what tells a page
    // from a node, leaving the rest of a page (its size) until that page
    // is asked for. Off by default: the full walk reads every page first,
    // in one go, and so meets their damage (and gives its warnings) before
    // any page is reported. Either way the pages are the same walk's.
    void SetLazyPages(bool lazy) { lazyPages_ = lazy; }

    // The run's decoding budget: stream data read for the caller, counted
    // over every stream, may not pass kDecodeFloor plus kDecodePerByte for
    // each byte of the file. A real document reads its streams within a
    // small part of that (each one once: the stream cache keeps what a
    // report needs), while a small file of many compression bombs would
    // otherwise decode a quarter gigabyte for each.
    static constexpr std::uint64_t kDecodeFloor = std::uint64_t{1} << 30;
    static constexpr std::uint64_t kDecodePerByte = 256;
    // The bytes a read asking for `limit` may take: `limit`, or what is
    // left of the budget when that is less.
    std::size_t DecodeAllowance(std::size_t limit) const {
        return decodeLeft_ < limit ? static_cast<std::size_t>(decodeLeft_)
                                   : limit;
    }
    // Counts `bytes` read against the budget.
    void Decoded(std::size_t bytes) {
        decodeLeft_ -= bytes < decodeLeft_ ? bytes : decodeLeft_;
    }

    // Drops the warnings qpdf keeps in memory (they went to the log) into
    // the library's bounded warning list, so that a hostile file cannot
    // grow them without bound.
    void DropWarnings();

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    Document(Log& log, WarningList& warnings)
        : log_(log),
          warnings_(warnings),
          warningSource_(warnings.NewSource()),
          resolver_(*this) {}
    NodePtr MakePseudo(const std::string& name);
    PageTreeWalk& Walk();
    // The page at `index`, its size worked out, walking the tree only as
    // far as needed; null past the last page.
    const PageEntry* Page(std::size_t index);
    std::size_t PageCount();
    NodePtr PagesNode();
    NodePtr PageNode(std::size_t index);
    NodePtr NumberNode(double value);
    // Whether the empty password is the user password of this file (not
    // only its owner password): opens a second copy to try it.
    bool UserPasswordIsEmpty();

    Log& log_;
    WarningList& warnings_;
    int warningSource_;
    std::string fileName_;
    std::string nativeName_;  // in the file system's encoding
    long long fileSize_ = 0;
    std::uint64_t decodeLeft_ = kDecodeFloor;
    // The file outlives the qpdf object that reads from it.
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::unique_ptr<QPDF> pdf_;
    std::unique_ptr<PageTreeWalk> walk_;
    bool lazyPages_ = false;
    std::unique_ptr<Collections> collections_;
    std::map<std::string, NodePtr> pseudo_;
    std::map<double, NodePtr> numbers_;
    Resolver resolver_;
    std::string streamBuffer_;
    StreamCache streamCache_;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_DOCUMENT_H
