/*
 * Applies a PDF_set_option list to the PDF object in two stages: the loop only parses and checks
 * each option into locals, raising on the first bad one, and p changes only after the loop ends.
 * Of repeated options the last wins, so `pagetree=walk pagetree=lazy` ends with lazyPages true,
 * while every searchpath value is collected in order. The log is opened before any other setting
 * changes and closed after all of them are set.
 */
#include "pdflib/settings.h"

#include <string>
#include <vector>

#include "pdflib/errors.h"
#include "pdflib/option_list.h"

namespace pdflib {

namespace {

// The value of an option that takes one of two keywords: true for `yes`,
// false for `no`; any other value is a value error naming both.
bool EitherOf(const Option& option, const char* name, const char* yes,
              const char* no) {
    const std::string value = option.Value();
    if (value == yes) return true;
    if (value == no) return false;
    Raise(PDF_ValueError, PDF_E_OPTION_VALUE,
          "Invalid value " + Quote(value) + " of the option '" + name +
              "' (" + yes + " or " + no + ")");
}

}  // namespace

void SetOptions(PDF* p, const char* optlist) {
    // Stays false unless errorpolicy appears, so a list without it keeps the current policy.
    bool setPolicy = false;
    bool returnPolicy = p->returnPolicy;
    bool lazyPages = p->lazyPages;
    bool disableLog = false;
    std::string logFile;
    bool openLog = false;
    std::vector<std::string> folders;
    for (const Option& option : ParseOptionList(optlist)) {
        if (option.Is("errorpolicy")) {
            returnPolicy =
                EitherOf(option, "errorpolicy", "return", "exception");
            setPolicy = true;
        } else if (option.Is("logging")) {
            // A value holding '=' is read as an option list of its own, whose only allowed key is
            // filename; a value without '=' can only be the keyword disable.
            const auto inner = ParseOptionList(
                option.raw.find('=') == std::string::npos ? std::string()
                                                          : option.raw);
            if (option.raw.find('=') == std::string::npos) {
                if (option.Value() != "disable") {
                    Raise(PDF_ValueError, PDF_E_OPTION_VALUE,
                          "Invalid value of the option 'logging' "
                          "(filename=PATH or disable)");
                }
                disableLog = true;
                openLog = false;
                continue;
            }
            // With several filename entries the last one is used; any other key raises.
            for (const Option& sub : inner) {
                if (!sub.Is("filename")) UnknownOption(sub, "logging");
                logFile = sub.Value();
                openLog = true;
                disableLog = false;
            }
            if (!openLog) {
                Raise(PDF_ValueError, PDF_E_OPTION_VALUE,
                      "The option 'logging' needs filename=PATH");
            }
        } else if (option.Is("pagetree")) {
            lazyPages = EitherOf(option, "pagetree", "lazy", "walk");
        } else if (option.Is("searchpath")) {
            folders.push_back(option.Value());
        } else {
            UnknownOption(option, "PDF_set_option");
        }
    }
    // Opening comes before any change to p, so a log that cannot be opened leaves every setting as
    // it was.
    if (openLog) {
        if (logFile.empty()) {
            Raise(PDF_ValueError, PDF_E_OPTION_VALUE,
                  "The option 'logging' has an empty file name");
        }
        p->log.Open(logFile);
    }
    if (setPolicy) p->returnPolicy = returnPolicy;
    p->lazyPages = lazyPages;
    // Folders are reported after the log was opened, so a log named in the same list records them.
    for (std::string& folder : folders) {
        p->log.Write("resource folder added: " + Quote(folder));
        p->searchPath.push_back(std::move(folder));
    }
    // Last: closing reports lines that were lost, after all else is set.
    if (disableLog) p->log.Close();
}

}  // namespace pdflib
