// quillon.h - the tool's application: settings from the command line and
// the run sequence (banner, library version, usage text or report).
#ifndef QUILLON_TOOL_QUILLON_H
#define QUILLON_TOOL_QUILLON_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kal_application.h"
#include "foundation/kal_unhandled_exception_filter.h"
#include "tool/key_list_index.h"
#include "tool/last_key.h"
#include "tool/long_options.h"
#include "tool/report_writer.h"

class KalPDFlib;

class KalPDFlibPdi;
class WalkRecords;

// The path being examined, with its type and length suffixes; read by the
// error report and the crash hook.
constexpr std::size_t kLastKeySize = 8192;
extern char lastKey[kLastKeySize];

class Quillon : public KalApplication, public KalUnhandledExceptionFilter {
public:
    // Display flags, the bits of displayFlags.
    enum : std::uint16_t {
        SHOW_USAGE = 0x0001,
        TRACE = 0x0002,
        SHOW_PCOSID = 0x0004,
        SHOW_UNDEFINED = 0x0008,
        HEX_DUMP = 0x0010,
        REPORT_EMPTY = 0x0020,
        DEBUG = 0x8000
    };
    static constexpr std::size_t kFieldSize = 256;
    static constexpr std::uint16_t kDefaultDumpLimit = 32;
    // Exit code of a run whose command line holds a value longer than its
    // field.
    static constexpr std::int32_t kValueTooLongExit = 64;
    // Exit code of a run whose files beside the executable cannot be named
    // (its folder, or the default key file path, too long for a field), as
    // for a key list that cannot be read.
    static constexpr std::int32_t kInstallationExit = -1;
    // Exit code of a run whose output could not be written in full: the
    // report (standard output) or the library's log.
    static constexpr std::int32_t kOutputLost = 74;
    // Exit code of a report under --strict when the document needed
    // repair: none of the library's error types, the binding's codes or
    // -1 has these low 8 bits.
    static constexpr std::int32_t kRepairedExitCode = 10;
    // The walk budget: the paths the whole run may examine (each costs a
    // type query), kBudgetFloor plus kBudgetPerByte for each byte of the
    // document. A report prints a few paths per object and every object
    // takes some bytes, so no real document comes near it (a name tree or
    // outline of a million entries, a page of a million annotations need
    // a few paths per entry and tens of bytes each), while a small file
    // whose paths multiply without end (a dictionary whose keys all lead
    // back to it) stops within seconds.
    static constexpr std::uint64_t kBudgetFloor = 200000;
    static constexpr std::uint64_t kBudgetPerByte = 64;
    // Exit code of a report that the walk budget cut short.
    static constexpr std::int32_t kReportCutShort = 6;

    Quillon(std::int32_t count, const char* const* vector);
    ~Quillon() override;

    void ParseArgument(const char* argument) override;
    std::int32_t Run() override;

    virtual void OpenLibrary();
    virtual void CloseLibrary();
    // For a process that exits right after the run: the document and the
    // library of a report that ended normally are left to the exit rather
    // than torn down (on a large document, freeing every object took a
    // tenth of the run). Not with -t, whose log records the close.
    void LeaveToExit() { leaveToExit = true; }
    // Prints the object at `path` and, recursively, what lies under it;
    // true when the path held an object that was handled.
    virtual bool DumpObject(KalPDFlibPdi& document, const char* path);
    virtual void Report();

    void LoadKeys();

    // The crash hook: names the last object examined (with DEBUG), prints
    // the internal-error message and ends the process with -1.
    platform::FilterDisposition OnException(EXCEPTION_POINTERS* info) override;

    // Settings, read by the parts of the run.
    std::uint16_t DisplayFlags() const { return displayFlags; }
    const char* ModuleDirectory() const { return moduleDirectory; }
    const char* PdfName() const { return pdfName; }
    const char* PdfPassword() const { return pdfPassword; }
    const char* KeyFile() const { return keyFile; }
    std::uint16_t DumpLimit() const { return dumpLimit; }
    const LongOptions& Options() const { return longOptions; }
    // Where every line of the run goes (the text report unless --json).
    ReportWriter& Writer() { return *writer; }

protected:
    std::uint16_t displayFlags;
    char moduleDirectory[kFieldSize];
    char pdfName[kFieldSize];
    char pdfPassword[kFieldSize];
    char keyFile[kFieldSize];
    std::uint16_t keyCount;
    std::uint16_t dumpLimit;
    char** keyList;
    KalPDFlib* library;
    // Whether the executable's path could be read (moduleDirectory is
    // empty both when it could not and when the executable lies in the
    // root directory).
    bool moduleDirectoryKnown = false;

    // Why a report cannot run, found before it starts and told by Run
    // (empty when all is well). A value is refused rather than cut, since a
    // cut name can name another existing file; the paths beside the
    // executable are refused rather than taken from the working directory.
    std::string valueRefusal;           // a value longer than its field
    std::string folderRefusal;          // the executable's folder too long
    std::string defaultKeyFileRefusal;  // cleared by switch k

    // Walk state of DumpObject: the nesting depth of its activations, the
    // paths examined in this run, the run's budget (0 until it is sized
    // from the document at the first path), whether the budget has cut
    // anything off (see dump_object.cpp), and lastKey's writer.
    std::uint32_t dumpDepth = 0;
    std::uint64_t dumpExamined = 0;
    std::uint64_t dumpBudget = 0;
    double documentBytes = 0;  // the file's size, read with the budget
    bool walkCut = false;
    // A stream was cut by the document's decoding budget (see PrintStream).
    bool decodeCut = false;
    LastKeyRecorder lastKeyRecorder;
    // Every key of the list is asked under every dictionary, stream, name
    // and string, as SHOW_UNDEFINED needs (it prints each one that leads
    // nowhere); otherwise only the keys a container holds are asked. Set
    // by programs that compare the two walks.
    bool askEveryKey = false;
    // A shared object's recorded lines are printed again instead of
    // walking it again (see dump_object.cpp). Cleared by programs that
    // compare the report with and without.
    bool printAgain = true;
    // A record printed again inside a subtree being recorded is copied
    // into it while the subtree's record stays within so many bytes, and
    // named by it past that. Tests set it to take each way throughout.
    std::size_t mostCopiedIntoRecord = 2048;
    std::uint64_t printedAgainCount = 0;  // objects printed from records
    // The key list looked up by key; made on first use, dropped with the
    // list (KeyListChanged).
    std::unique_ptr<KeyListIndex> keyIndex;

    // Call after keyList or keyCount changed.
    void KeyListChanged();
    const KeyListIndex& KeyIndex();
    // After a report that the walk budget or the decoding budget cut short:
    // says so on standard error and gives the exit code.
    std::int32_t ReportWalkCut();

    LongOptions longOptions;
    std::unique_ptr<ReportWriter> writer;
    bool leaveToExit = false;
    // Whether this run leaves its document and library to the exit.
    bool LeavesToExit() const {
        return leaveToExit && (displayFlags & TRACE) == 0;
    }
    // Keeps `document` reachable, never closed, until the process ends.
    static void KeepUntilExit(KalPDFlibPdi* document);

    // The lines a run prints before the report (banner, library version,
    // keys loaded): with --pages they are held until the pages asked for
    // are known to exist, so that a --pages error prints nothing on
    // standard output before it.
    void SayBeforeReport(std::function<void()> line);
    // Prints the held lines (once) and holds no more.
    void ReleaseHeldLines();
    bool holdLines = false;
    bool pagesRefused = false;  // the run ends with a --pages error
    std::vector<std::function<void()>> heldLines;

private:
    // One activation of DumpObject: the printing of each type and the
    // descent to its children (dump_object.cpp).
    class DumpStep;
    // The lines of shared objects the walk has printed, to print again
    // under another path (dump_object.cpp); made on first use, dropped
    // with each document.
    std::shared_ptr<WalkRecords> walkRecords;
    // Work buffers of DumpObject's activations, one per nesting depth (an
    // activation's lives while its children run one level deeper); made
    // at first use and kept for the run.
    std::vector<std::unique_ptr<char[]>> dumpWorkBuffers;
    // Prints the recorded lines of the object at `path` (already examined,
    // of `type`) when a record holds them and every decision of the walk
    // would come out the same under `path`; false to walk it, with
    // `recording` set when the walk is to be recorded.
    bool ReplayObject(KalPDFlibPdi& document, const char* path, int type,
                      bool& recording);
    // Counts one more path against the walk budget; false (after saying
    // once where the walk stopped) when the budget is spent.
    bool ExamineOneMorePath(KalPDFlibPdi& document);
    // An array element's number, known from the array's one question
    // (KalPDFlibPdi::GetNumbers) before DumpObject is called for the
    // element's path: that call takes it instead of asking the element's
    // type and number. Only the call for the same path buffer takes it.
    struct KnownNumber {
        const char* path = nullptr;
        double value = 0;
    };
    KnownNumber knownNumber;

    void ReadModuleDirectory();
    // Copies a value into its field whole, or keeps the first refusal when
    // it does not fit (`argument` names the switch; null for a bare
    // document name).
    void CopyValue(char* field, const char* value, const char* argument);
    // The refusal that ends the run before a report, or null.
    const std::string* Refusal() const;
    // Releases every key and the list; safe when none is held.
    void ReleaseKeys();
    // The path of `name` beside the executable, or in the working directory
    // when the executable's directory is unknown.
    std::string BesideExecutable(const char* name) const;
    // Ends the library's log (with TRACE); false, after a message on
    // standard error, when lines of it could not be written.
    bool CloseLog();
    void PrintUsage();
    void PrintHelp() const;
    void PrintVersion();
    // The document password from --password-file.
    void ReadPassword();
    // The library's warnings about the document, under --warnings; the
    // number of warnings it met (asked only under --warnings or --strict).
    int ReportWarnings();
};

#endif  // QUILLON_TOOL_QUILLON_H
