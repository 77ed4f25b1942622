// Construction, destruction and the run sequence of the tool.
#include "tool/quillon.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/kal_allocator.h"
#include "foundation/kal_exception.h"
#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "platform/module_path.h"
#include "tool/library_error_report.h"
#include "tool/messages.h"

char lastKey[kLastKeySize];

namespace {

const char kToolVersion[] = "3.1.2";
const char kBuiltForLibraryVersion[] = "9.3.1";
const char kLegalNotice[] =
    " Copyright (c) 2026 the Quillon developers. All rights reserved.";
const char kKeyFileName[] = "pdf_key.txt";
// Room for the executable's path as the system gives it, more than any
// field holds.
constexpr std::size_t kModulePathCapacity = 4096;

}  // namespace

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
      library(nullptr) {
    // Converted now, so that the crash hook never converts anything.
    messages::Prepare();
    ReadModuleDirectory();
}

Quillon::~Quillon() { Quillon::CloseLibrary(); }

void Quillon::ReadModuleDirectory() {
    // Read into a buffer larger than the field, so that a folder too long
    // for it is told apart from one that cannot be read at all.
    char path[kModulePathCapacity];
    moduleDirectoryKnown = platform::ModuleFileName(path, sizeof path) > 0;
    char* lastSeparator = std::strrchr(path, platform::PathSeparator());
    if (lastSeparator != nullptr) *lastSeparator = '\0';
    const std::size_t length = std::strlen(path);
    const auto limit = static_cast<unsigned int>(kFieldSize - 1);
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
    if (keyPath.size() < sizeof keyFile) {
        std::memcpy(keyFile, keyPath.c_str(), keyPath.size() + 1);
    } else {
        defaultKeyFileRefusal =
            messages::Format(messages::DefaultKeyFileTooLong(),
                             static_cast<unsigned long>(keyPath.size()), limit);
    }
}

const std::string* Quillon::Refusal() const {
    for (const std::string* refusal :
         {&valueRefusal, &folderRefusal, &defaultKeyFileRefusal}) {
        if (!refusal->empty()) return refusal;
    }
    return nullptr;
}

void Quillon::PrintUsage() const {
    std::printf(" Usage: Quillon [options]\n");
    std::printf("  -t ... trace mode\n");
    std::printf("  -f=pdf_name\n");
    std::printf("  -p=pdf_password\n");
    std::printf("  -k=key_file\n");
}

std::int32_t Quillon::Run() {
    std::printf("Quillon v%s (Build by PDFlib %s)\n", kToolVersion,
                kBuiltForLibraryVersion);
    std::printf("%s\n", kLegalNotice);
    try {
        PDF* versionObject = PDF_new();
        if (versionObject != nullptr) {
            std::printf(" DLL version %s\n",
                        PDF_get_string(versionObject, 0, "version"));
            PDF_delete(versionObject);
        } else {
            std::printf(" DLL version unknown\n");
        }

        const std::string* refusal = Refusal();
        if ((displayFlags & SHOW_USAGE) != 0 ||
            (refusal == nullptr && pdfName[0] == '\0')) {
            PrintUsage();
        } else if (refusal != nullptr) {
            throw KalException(refusal == &valueRefusal ? kValueTooLongExit
                                                        : kInstallationExit,
                               refusal->c_str(), 0);
        } else {
            LoadKeys();
            OpenLibrary();
            Report();
            const bool logWritten = CloseLog();
            CloseLibrary();
            if (!logWritten) return kOutputLost;
        }
    } catch (KalPDFlibException& e) {
        PrintLibraryError(e);
        // Lost log lines are told too; the code stays the error's.
        CloseLog();
        return e.code;
    } catch (KalException& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: %s\r\n",
                     e.Message() != nullptr ? e.Message() : "");
        return e.Code();
    }
    return 0;
}
