// Construction, destruction and the run sequence of the tool.
#include "tool/quillon.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/kal_allocator.h"
#include "foundation/kal_exception.h"
#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "platform/module_path.h"
#include "tool/html_report_writer.h"
#include "tool/json_report_writer.h"
#include "tool/library_error_report.h"
#include "tool/messages.h"
#include "tool/password_file.h"
#include "tool/text_report_writer.h"

// A global array rather than a member, so it has fixed storage that code can read without reaching
// a Quillon object.
char lastKey[kLastKeySize];

namespace {

const char kToolVersion[] = "3.1.2";
// The library version the tool was built for, passed to Banner beside the version the library
// reports at run time.
const char kBuiltForLibraryVersion[] = "9.3.1";
const char kLegalNotice[] =
    " Copyright (c) 2026 the Quillon developers. All rights reserved.";
// Looked up beside the executable by ReadModuleDirectory, unless switch k names another key file.
const char kKeyFileName[] = "pdf_key.txt";
// Exit code of options that exclude each other (255 on POSIX).
constexpr std::int32_t kBadOptionCombination = -1;
// Room for the executable's path as the system gives it, more than any
// field holds.
constexpr std::size_t kModulePathCapacity = 4096;

}  // namespace

// The writer starts as the text report; Run may swap it for the JSON or HTML writer before any
// report line is written.
Quillon::Quillon(std::int32_t count, const char* const* vector)
    : KalApplication(count, vector),
      displayFlags(0),
      moduleDirectory(),
      pdfName(),
      pdfPassword(),
      keyFile(),
      keyCount(0),
      dumpLimit(kDefaultDumpLimit),
      keyList(nullptr),
      library(nullptr),
      writer(new TextReportWriter()) {
    // Converted now, so that the crash hook never converts anything.
    messages::Prepare();
    // Runs before any argument is parsed, because a virtual ParseArgument cannot reach this class
    // during the base constructor; so switch k later overrides both the default key file and its
    // refusal.
    ReadModuleDirectory();
}

// Qualified, so Quillon's own close runs without a virtual lookup; a derived override is already
// destroyed at this point.
Quillon::~Quillon() { Quillon::CloseLibrary(); }

void Quillon::ReadModuleDirectory() {
    // Read into a buffer larger than the field, so that a folder too long
    // for it is told apart from one that cannot be read at all.
    char path[kModulePathCapacity];
    // Known only when the system returned a positive length.
    moduleDirectoryKnown = platform::ModuleFileName(path, sizeof path) > 0;
    char* lastSeparator = std::strrchr(path, platform::PathSeparator());
    // Cutting at the last separator keeps the folder: "/usr/bin/quillon" gives "/usr/bin", and
    // "/quillon" gives the empty string for the root.
    if (lastSeparator != nullptr) *lastSeparator = '\0';
    const std::size_t length = std::strlen(path);
    const auto limit = static_cast<unsigned int>(kFieldSize - 1);
    // A folder of 300 bytes gives FolderTooLong with 300 and 255; moduleDirectory and keyFile stay
    // empty, and Refusal then stops the run.
    if (length >= sizeof moduleDirectory) {
        // Neither the key list, nor the log, nor the resource folder can be
        // named beside the executable.
        folderRefusal =
            messages::Format(messages::FolderTooLong(),
                             static_cast<unsigned long>(length), limit);
        return;
    }
    std::memcpy(moduleDirectory, path, length + 1);

    // A key file path that would not fit its field is refused (unless
    // switch k names another) rather than cut into the name of some other
    // file.
    const std::string keyPath = BesideExecutable(kKeyFileName);
    // Strictly less, so the terminator also fits in the 256-byte field.
    if (keyPath.size() < sizeof keyFile) {
        std::memcpy(keyFile, keyPath.c_str(), keyPath.size() + 1);
    } else {
        defaultKeyFileRefusal =
            messages::Format(messages::DefaultKeyFileTooLong(),
                             static_cast<unsigned long>(keyPath.size()), limit);
    }
}

std::string Quillon::BesideExecutable(const char* name) const {
    // Unknown: the working directory. Known but empty: the executable lies
    // in the root directory, whose separator was cut off.
    if (!moduleDirectoryKnown) return name;
    // For example, "/usr/bin" gives "/usr/bin/pdf_key.txt", and the root's empty folder gives
    // "/pdf_key.txt".
    return std::string(moduleDirectory) + platform::PathSeparator() + name;
}

const std::string* Quillon::Refusal() const {
    // The order sets precedence: a too-long value wins over the installation refusals, so its exit
    // code 64 is the one returned.
    for (const std::string* refusal :
         {&valueRefusal, &folderRefusal, &defaultKeyFileRefusal}) {
        if (!refusal->empty()) return refusal;
    }
    return nullptr;
}

// Goes through the writer, so under --json or --html the usage lines take that writer's form.
void Quillon::PrintUsage() {
    writer->UsageLine(" Usage: Quillon [options]");
    writer->UsageLine("  -t ... trace mode");
    writer->UsageLine("  -f=pdf_name");
    writer->UsageLine("  -p=pdf_password");
    writer->UsageLine("  -k=key_file");
}

void Quillon::PrintHelp() const {
    static const char kHelp[] =
        "Usage: quillon [options] document.pdf\n"
        "  document.pdf          the document: a bare argument ending in .pdf\n"
        "  -f=NAME               the document, whatever its name\n"
        "  -p=PASSWORD           the document's user or owner password\n"
        "  -k=FILE               the object key list (default: pdf_key.txt "
        "beside the program)\n"
        "  -t                    the PDF library logs to quillon.log beside "
        "the program\n"
        "  -d                    debug: the number of keys loaded; the last "
        "path on a crash\n"
        "  -e                    say so when nothing is found below a "
        "dictionary\n"
        "  -s=N                  largest stream length whose content is "
        "shown (default 32)\n"
        "  -m=HEX                display flags instead of all others: 4 ids, "
        "8 undefined, 10 hex streams, 20 -e, 8000 -d\n"
        "  -?                    the short usage text\n"
        "  --json                the report as JSON Lines, one object per "
        "report line\n"
        "  --html                the report as one HTML page to look at in a "
        "browser\n"
        "  --pages=RANGE         only these pages: 1-3,7,10-z (z last, rN "
        "Nth from the end, :odd, :even)\n"
        "  --sections=LIST       only these sections of file, encrypt, fonts, "
        "bookmarks, names, images, other, pages\n"
        "  --password-file=FILE  the password from the first line of FILE "
        "(- for standard input)\n"
        "  --warnings            the library's warnings about damage and "
        "repairs, on standard error\n"
        "  --strict              exit code 10 when the document needed "
        "repair\n"
        "  --help                this text\n"
        "  --version             the versions of the program and of its PDF "
        "library\n";
    // Written straight to standard output: Run calls this before any writer is chosen or any
    // option conflict is checked.
    std::fputs(kHelp, stdout);
}

void Quillon::PrintVersion() {
    // A library object made only to ask its version; it is freed at the end whether or not the
    // query succeeded.
    PDF* versionObject = PDF_new();
    const char* version = versionObject != nullptr
                              ? PDF_get_string(versionObject, 0, "version")
                              : nullptr;
    // --json has already installed the JSON writer in Run; otherwise, including under --html, the
    // version is one plain text line.
    if (longOptions.json) {
        writer->Banner(kToolVersion, kBuiltForLibraryVersion, kLegalNotice);
        writer->LibraryVersion(version);
    } else {
        std::printf("Quillon %s, PDF library %s\n", kToolVersion,
                    version != nullptr ? version : "unknown");
    }
    PDF_delete(versionObject);
}

void Quillon::ReadPassword() {
    if (!longOptions.passwordFileGiven) return;
    // A password from -p is already in the field, so the two sources conflict and the run ends
    // with -1.
    if (pdfPassword[0] != '\0') {
        throw KalException(-1,
                           "-p and --password-file both give a password; "
                           "give one of them",
                           0);
    }
    std::string error;
    if (!ReadPasswordFile(longOptions.passwordFile, pdfPassword,
                          sizeof pdfPassword, error)) {
        throw KalException(-1, ("--password-file: " + error).c_str(), 0);
    }
}

int Quillon::ReportWarnings() {
    // Not asked without the options, so that the library's log stays as
    // it was.
    if (!longOptions.warnings && !longOptions.strict && !longOptions.html) {
        return 0;
    }
    PDF* object =
        currentLibrary != nullptr ? currentLibrary->GetHandle() : nullptr;
    if (object == nullptr) return 0;
    const int count = PDF_get_warning_count(object);
    writer->WarningCount(count);
    // The count is returned even when the warnings are not listed; --strict needs only the count.
    if (!longOptions.warnings) return count;
    int shown = 0;
    const char* where = nullptr;
    long long offset = -1;
    // Warnings are fetched by index until the library gives null; fewer may be kept than counted,
    // which is told after the loop.
    while (const char* message =
               PDF_get_warning(object, shown, &where, &offset)) {
        ++shown;
        writer->Warning(shown, where, offset, message);
    }
    if (shown < count) writer->WarningsNotKept(count, shown);
    return count;
}

std::int32_t Quillon::Run() {
    // Help comes before every other check, so --help with conflicting options still prints the
    // help and exits with 0.
    if (longOptions.help) {
        PrintHelp();
        return 0;
    }
    if (longOptions.json && longOptions.html) {
        // Told through the text writer, which is still installed at this point.
        writer->ToolError("--json and --html: give one of them",
                          kBadOptionCombination);
        return kBadOptionCombination;
    }
    if (longOptions.json) {
        writer.reset(new JsonReportWriter((displayFlags & HEX_DUMP) != 0));
    }
    if (longOptions.version) {
        PrintVersion();
        return 0;
    }
    // Installed after the version check, so --version with --html prints plain text.
    if (longOptions.html) writer.reset(new HtmlReportWriter());
    // The page is closed however the run ends.
    struct FinishWriter {
        // Bound to the writer chosen above; its destructor calls Finish on every return below,
        // including the returns from the catch blocks.
        ReportWriter& writer;
        ~FinishWriter() { writer.Finish(); }
    } finishWriter{*writer};

    writer->Banner(kToolVersion, kBuiltForLibraryVersion, kLegalNotice);
    std::int32_t result = 0;
    try {
        PDF* versionObject = PDF_new();
        if (versionObject != nullptr) {
            writer->LibraryVersion(PDF_get_string(versionObject, 0, "version"));
            PDF_delete(versionObject);
        } else {
            writer->LibraryVersion(nullptr);
        }

        const std::string* refusal = Refusal();
        // An error from the long options is thrown before any refusal is considered, so it takes
        // precedence over them.
        if (!longOptions.error.empty()) {
            throw KalException(-1, longOptions.error.c_str(), 0);
        }
        // With no document and no refusal, for example an empty command line, the usage text is
        // printed and the run returns 0.
        if ((displayFlags & SHOW_USAGE) != 0 ||
            (refusal == nullptr && pdfName[0] == '\0')) {
            PrintUsage();
        } else if (refusal != nullptr) {
            throw KalException(refusal == &valueRefusal ? kValueTooLongExit
                                                        : kInstallationExit,
                               refusal->c_str(), 0);
        } else {
            // The password must be in its field before the library opens the document during
            // Report.
            ReadPassword();
            LoadKeys();
            OpenLibrary();
            Report();
            const int warnings = ReportWarnings();
            if (longOptions.strict && warnings > 0) {
                // Code 10 holds only if neither a lost log nor a cut walk replaces it below.
                result = kRepairedExitCode;
            }
            const bool logWritten = CloseLog();
            CloseLibrary();
            // Computed before the returns, so a cut walk is still reported when the log was lost;
            // a lost log (74) outranks the cut's own code.
            const std::int32_t cutCode = walkCut ? ReportWalkCut() : 0;
            if (!logWritten) return kOutputLost;
            if (walkCut) return cutCode;
        }
    } catch (KalPDFlibException& e) {
        // Warnings gathered before the failure are told before the error itself.
        ReportWarnings();
        PrintLibraryError(e, *writer);
        // Lost log lines are told too; the code stays the error's.
        CloseLog();
        return e.code;
    } catch (KalException& e) {
        ReportWarnings();
        writer->ToolError(e.Message() != nullptr ? e.Message() : "", e.Code());
        return e.Code();
    }
    return result;
}
