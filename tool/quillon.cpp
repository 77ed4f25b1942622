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
    moduleDirectoryKnown =
        platform::ModuleFileName(moduleDirectory, sizeof moduleDirectory) > 0;
    char* lastSeparator =
        std::strrchr(moduleDirectory, platform::PathSeparator());
    if (lastSeparator != nullptr) *lastSeparator = '\0';

    // A path that would not fit the field is left empty rather than cut
    // into the name of some other file.
    const std::string path = BesideExecutable(kKeyFileName);
    if (path.size() < sizeof keyFile) {
        std::memcpy(keyFile, path.c_str(), path.size() + 1);
    } else {
        keyFile[0] = '\0';
    }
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

        if (pdfName[0] == '\0' || (displayFlags & SHOW_USAGE) != 0) {
            PrintUsage();
        } else {
            LoadKeys();
            OpenLibrary();
            Report();
            CloseLibrary();
            if (walkCut) return ReportWalkCut();
        }
    } catch (KalPDFlibException& e) {
        PrintLibraryError(e);
        return e.code;
    } catch (KalException& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: %s\r\n",
                     e.Message() != nullptr ? e.Message() : "");
        return e.Code();
    }
    return 0;
}
