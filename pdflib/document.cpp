#include "pdflib/document.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QUtil.hh>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "pdflib/damage.h"
#include "pdflib/errors.h"
#include "pdflib/file_info.h"
#include "pdflib/file_name.h"
#include "pdflib/file_source.h"
#include "pdflib/pdflib.h"
#include "pdflib/text.h"
#include "pdflib/version.h"
#include "platform/file_open.h"

namespace pdflib {

namespace {

// Hands qpdf's messages to the library's log, one line each, so that none
// reaches standard output or standard error.
class LogPipeline : public Pipeline {
public:
    LogPipeline(Log& log, const char* prefix)
        : Pipeline("pdflib log", nullptr), log_(log), prefix_(prefix) {}
    void write(unsigned char const* data, size_t len) override {
        pending_.append(reinterpret_cast<const char*>(data), len);
        std::size_t newline;
        while ((newline = pending_.find('\n')) != std::string::npos) {
            log_.Write(prefix_ + pending_.substr(0, newline));
            pending_.erase(0, newline + 1);
        }
        if (pending_.size() > 4096) flush();
    }
    void finish() override { flush(); }

private:
    void flush() {
        if (!pending_.empty()) log_.Write(prefix_ + pending_);
        pending_.clear();
    }
    Log& log_;
    std::string prefix_;
    std::string pending_;
};

std::shared_ptr<QPDFLogger> MakeLogger(Log& log) {
    auto logger = QPDFLogger::create();
    logger->setInfo(std::make_shared<LogPipeline>(log, "qpdf: "));
    logger->setWarn(std::make_shared<LogPipeline>(log, "qpdf warning: "));
    logger->setError(std::make_shared<LogPipeline>(log, "qpdf error: "));
    return logger;
}

[[noreturn]] void CannotOpen(int number, const std::string& name,
                             const std::string& why) {
    Raise(PDF_IOError, number, "Cannot open " + Quote(name) + ": " + why);
}

// qpdf could not open the file: without a "%PDF-" header it is taken for
// no PDF at all, else for a damaged one.
[[noreturn]] void CannotRead(const std::string& name, bool headerMissing,
                             const std::string& why) {
    if (headerMissing) {
        CannotOpen(PDF_E_NOT_PDF, name, "the file is not a PDF document");
    }
    CannotOpen(PDF_E_DAMAGED, name,
               "the file is damaged beyond recovery (" + why + ")");
}

bool IsAscii(const std::string& s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The password as given, then the re-encodings qpdf knows for passwords
// typed in another encoding than the document's.
std::vector<std::string> PasswordCandidates(const std::string& password) {
    std::vector<std::string> candidates{password};
    if (IsAscii(password)) return candidates;
    auto add = [&](const std::string& candidate) {
        for (const std::string& known : candidates) {
            if (known == candidate) return;
        }
        candidates.push_back(candidate);
    };
    std::string pdfDoc;
    if (QUtil::utf8_to_pdf_doc(password, pdfDoc)) add(pdfDoc);
    for (const std::string& repaired :
         QUtil::possible_repaired_encodings(password)) {
        add(repaired);
    }
    return candidates;
}

// A computed size as a PDF number: an integer when it is one.
QPDFObjectHandle Number(double value) {
    // The range test comes first: converting a value beyond long long (or
    // not finite) would be undefined.
    if (std::isfinite(value) && value > -1e15 && value < 1e15 &&
        value == std::trunc(value)) {
        return QPDFObjectHandle::newInteger(static_cast<long long>(value));
    }
    // The shortest text that reads back as the same double: no rounding.
    return QPDFObjectHandle::newReal(ShortestDecimal(value));
}

}  // namespace

Document::~Document() = default;

std::unique_ptr<Document> Document::Open(const std::string& name,
                                         bool nameIsNative,
                                         const std::string& password, Log& log,
                                         WarningList& warnings) {
    if (name.empty()) {
        Raise(PDF_IOError, PDF_E_FILE_NAME,
              "Cannot open a document: no file name given");
    }
    if (name.find('\0') != std::string::npos) {
        Raise(PDF_ValueError, PDF_E_FILE_NAME,
              "The file name " + Quote(name) + " holds a NUL byte");
    }
    // A name in the file system's bytes need not read in any code page to
    // name a file; only its display form is converted. Messages quote the
    // name as given (Quote shows every byte beyond ASCII as \xNN).
    const std::string native =
        nameIsNative ? FileSystemName(name) : NativeFileName(name);
    const std::string utf8Name = nameIsNative ? FileNameForDisplay(name) : name;
    std::unique_ptr<Document> doc(new Document(log, warnings));
    doc->fileName_ = utf8Name;
    doc->nativeName_ = native;

    errno = 0;
    doc->file_.reset(platform::OpenFile(native.c_str(), "rb"));
    if (!doc->file_) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            CannotOpen(PDF_E_FILE_NOT_FOUND, name, "the file does not exist");
        }
        CannotOpen(PDF_E_FILE_UNREADABLE, name,
                   std::string("the file cannot be read (") +
                       std::strerror(error) + ")");
    }
    std::FILE* f = doc->file_.get();
    char head[1024];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    if (std::ferror(f)) {
        CannotOpen(PDF_E_FILE_UNREADABLE, name,
                   "the file cannot be read (is it a folder?)");
    }
    // qpdf opens a file whose header is missing or follows junk (with a
    // warning), as viewers do; what it cannot open either is then told as
    // no PDF at all rather than as a damaged one.
    const bool headerMissing =
        std::string(head, got).find("%PDF-") == std::string::npos;

    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        doc->fileSize_ = size < 0 ? 0 : size;
        // A file of more than a terabyte would overflow nothing but is not
        // worth a larger budget.
        const auto bytes = static_cast<std::uint64_t>(
            doc->fileSize_ < (1LL << 40) ? doc->fileSize_ : (1LL << 40));
        doc->decodeLeft_ = kDecodeFloor + kDecodePerByte * bytes;
    }

    for (const std::string& candidate : PasswordCandidates(password)) {
        std::rewind(f);
        auto pdf = std::make_unique<QPDF>();
        pdf->setLogger(MakeLogger(log));
        pdf->setAttemptRecovery(true);
        try {
            pdf->processInputSource(std::make_shared<FileSource>(f, utf8Name),
                                    candidate.c_str());
            QPDFObjectHandle root = pdf->getTrailer().getKey("/Root");
            if (!root.isDictionary()) {
                warnings.TakeFrom(doc->warningSource_, *pdf);
                CannotRead(name, headerMissing, "no document catalog");
            }
        } catch (const QPDFExc& e) {
            // A wrong password: the next candidate, in a fresh QPDF.
            if (e.getErrorCode() == qpdf_e_password) continue;
            warnings.TakeFrom(doc->warningSource_, *pdf);
            CannotRead(name, headerMissing, e.what());
        } catch (const Error&) {
            throw;
        } catch (const std::exception& e) {
            if (!IsDamage(e)) throw;
            warnings.TakeFrom(doc->warningSource_, *pdf);
            CannotRead(name, headerMissing, e.what());
        }
        // The repairs made while opening: what tells a repaired file from a
        // sound one.
        warnings.TakeFrom(doc->warningSource_, *pdf);
        doc->pdf_ = std::move(pdf);
        return doc;
    }
    if (password.empty()) {
        CannotOpen(PDF_E_PASSWORD_REQUIRED, name,
                   "the document is encrypted and needs a password");
    }
    CannotOpen(PDF_E_PASSWORD_WRONG, name, "the password is wrong");
}

bool Document::UserPasswordIsEmpty() {
    QPDF probe;
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
    probe.setLogger(logger);
    try {
        probe.processFile(nativeName_.c_str(), "");
        // An empty owner password opens the file as well; only the user
        // password's own match says that it is empty.
        return probe.userPasswordMatched();
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
        return false;
    }
}

void Document::DropWarnings() {
    if (pdf_) warnings_.TakeFrom(warningSource_, *pdf_);
}

QPDFObjectHandle Document::Trailer() { return pdf_->getTrailer(); }

PageTreeWalk& Document::Walk() {
    if (!walk_) walk_ = std::make_unique<PageTreeWalk>(*pdf_, !lazyPages_);
    return *walk_;
}

std::size_t Document::PageCount() {
    Walk().WalkTo(static_cast<std::size_t>(-1));
    return walk_->pages().size();
}

const PageEntry* Document::Page(std::size_t index) {
    Walk().WalkTo(index + 1);
    return index < walk_->pages().size() ? &walk_->Sized(index) : nullptr;
}

NodePtr Document::PageNode(std::size_t index) {
    const PageEntry* found = Page(index);
    if (found == nullptr) return nullptr;
    const PageEntry& entry = *found;
    auto page = Node::MakeDict(entry.page);
    page->keys.reserve(6);
    // The inheritable entries the page lacks, filled in from its ancestors.
    for (const char* key : {"/CropBox", "/MediaBox", "/Resources", "/Rotate"}) {
        QPDFObjectHandle value = entry.InheritedOnly(key);
        if (value.isInitialized()) page->Add(key + 1, value);
    }
    page->Add("width", NumberNode(entry.width));
    page->Add("height", NumberNode(entry.height));
    if (entry.unreadable) {
        page->Add("unreadable", QPDFObjectHandle::newBool(true));
    }
    return page;
}

NodePtr Document::NumberNode(double value) {
    // Most documents have a few page sizes: their numbers are shared.
    auto found = numbers_.find(value);
    if (found != numbers_.end()) return found->second;
    NodePtr node = Node::FromObject(Number(value));
    // A NaN would break the map's order.
    if (numbers_.size() < 256 && !std::isnan(value)) {
        numbers_.emplace(value, node);
    }
    return node;
}

NodePtr Document::PagesNode() {
    // A page's pseudo dictionary is made when a path steps into it and
    // dropped when no path holds it, so that walking a large document
    // keeps one page's worth, not all of them.
    auto array = Node::MakeArray();
    array->makeElement = [this](std::size_t index) { return PageNode(index); };
    array->countElements = [this] { return PageCount(); };
    return array;
}

NodePtr Document::Pseudo(const std::string& name) {
    auto found = pseudo_.find(name);
    if (found != pseudo_.end()) return found->second;
    NodePtr node = MakePseudo(name);
    // Only what exists is kept: a stream of made-up names must not grow it.
    if (node) pseudo_.emplace(name, node);
    return node;
}

NodePtr Document::MakePseudo(const std::string& name) {
    QPDF& pdf = *pdf_;
    auto integer = [](long long v) {
        return Node::FromObject(QPDFObjectHandle::newInteger(v));
    };
    auto boolean = [](bool v) {
        return Node::FromObject(QPDFObjectHandle::newBool(v));
    };
    // Beyond ASCII as UTF-16: qpdf would write U+FFFD (a file name's byte
    // that does not read) as a PDFDocEncoding byte that reads back as a
    // control character.
    auto text = [](const std::string& v) {
        return Node::FromObject(
            IsAscii(v) ? QPDFObjectHandle::newUnicodeString(v)
                       : QPDFObjectHandle::newString(QUtil::utf8_to_utf16(v)));
    };
    const bool fullAccess = !pdf.isEncrypted() || pdf.ownerPasswordMatched();

    if (name == "filename") return text(fileName_);
    if (name == "filesize") return integer(fileSize_);
    if (name == "linearized") {
        bool linearized = false;
        try {
            linearized = pdf.isLinearized();
        } catch (const std::exception& e) {
            if (!IsDamage(e)) throw;
        }
        return boolean(linearized);
    }
    if (name == "shrug") return boolean(WellTagged(pdf));
    if (name == "tagged") return boolean(Tagged(pdf));
    if (name == "pdfversion") return integer(EffectivePdfVersion(pdf));
    if (name == "extensionlevel") return integer(ExtensionLevel(pdf));
    if (name == "pdfversionstring") {
        return text(
            PdfVersionString(EffectivePdfVersion(pdf), ExtensionLevel(pdf)));
    }
    if (name == "version") return text(LibraryVersion());
    if (name == "pcosinterface") return integer(1);
    if (name == "pcosmode") return integer(fullAccess ? 2 : 1);
    if (name == "pcosmodename") return text(fullAccess ? "full" : "restricted");
    if (name == "pdfa" || name == "pdfe" || name == "pdfua" ||
        name == "pdfvt" || name == "pdfx") {
        return text(Conformance(XmpMetadata(pdf), pdf, name));
    }
    if (name == "encrypt") {
        return EncryptionNode(pdf, [this] { return UserPasswordIsEmpty(); });
    }
    if (name == "pages") return PagesNode();

    // Everything else is a document-wide collection, or nothing; a name that
    // is none must not walk every page first.
    if (!Collections::IsCollectionName(name)) return nullptr;
    if (!collections_) {
        PageCount();
        const std::vector<PageEntry>& all = walk_->pages();
        std::vector<QPDFObjectHandle> pages;
        std::vector<QPDFObjectHandle> resources;
        pages.reserve(all.size());
        resources.reserve(all.size());
        for (const PageEntry& entry : all) {
            pages.push_back(entry.page);
            resources.push_back(entry.Resources());
        }
        collections_ = std::make_unique<Collections>(
            pdf, std::move(pages), std::move(resources), nativeName_);
    }
    return collections_->Get(name);
}

}  // namespace pdflib
