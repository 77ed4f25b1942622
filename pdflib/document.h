// document.h - one open document: the qpdf object over the file, its
// pseudo objects (made on first use), the path resolver with its memory
// of the last path, and the buffer of the last stream handed out.
#ifndef QUILLON_PDFLIB_DOCUMENT_H
#define QUILLON_PDFLIB_DOCUMENT_H

#include <qpdf/QPDF.hh>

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
#include "pdflib/page_tree_skim.h"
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
    // Whether the page count and single pages may come from the page tree
    // skimmed from the file's bytes (where it allows that) instead of a
    // walk of every page through qpdf. Off by default: the full walk reads
    // every page first, in one go, and so meets their damage (and gives
    // its warnings) before any page is reported.
    void SetPageTreeSkim(bool wanted) { skimWanted_ = wanted; }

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
    const std::vector<PageEntry>& AllPages();
    // The page at `index`, walking the tree only as far as needed; null
    // past the last page.
    const PageEntry* Page(std::size_t index);
    std::size_t PageCount();
    // The skimmed page tree, when wanted and the file allows it; else null.
    PageTreeSkim* Skim();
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
    // The file outlives the qpdf object that reads from it.
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::unique_ptr<QPDF> pdf_;
    std::unique_ptr<PageTreeWalk> walk_;
    bool skimWanted_ = false;
    bool skimTried_ = false;
    std::unique_ptr<PageTreeSkim> skim_;
    std::unique_ptr<Collections> collections_;
    std::map<std::string, NodePtr> pseudo_;
    std::map<double, NodePtr> numbers_;
    Resolver resolver_;
    std::string streamBuffer_;
    StreamCache streamCache_;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_DOCUMENT_H
