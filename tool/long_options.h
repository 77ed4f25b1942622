// long_options.h - the long options: a closed list of exact names. Any
// other argument that begins with "--" stays a bare argument, as before.
#ifndef QUILLON_TOOL_LONG_OPTIONS_H
#define QUILLON_TOOL_LONG_OPTIONS_H

#include <string>

#include "tool/page_range.h"

// The report's sections, as --sections names them.
enum ReportSection : unsigned {
    kSectionFile = 1u << 0,
    kSectionEncrypt = 1u << 1,
    kSectionFonts = 1u << 2,
    kSectionBookmarks = 1u << 3,
    kSectionNames = 1u << 4,
    kSectionImages = 1u << 5,
    kSectionOther = 1u << 6,
    kSectionPages = 1u << 7,
    kAllSections = (1u << 8) - 1
};

struct LongOptions {
    bool json = false;
    bool html = false;
    bool warnings = false;
    bool strict = false;
    bool help = false;
    bool version = false;
    bool pagesGiven = false;
    PageRange pages;
    unsigned sections = kAllSections;
    bool passwordFileGiven = false;
    std::string passwordFile;
    // What is wrong with the first long option that could not be read;
    // empty when all could.
    std::string error;

    // Takes `argument` when it is one of the long options and returns true;
    // returns false, changing nothing, for every other argument.
    bool Parse(const char* argument);
    bool Wants(ReportSection section) const {
        return (sections & section) != 0;
    }
};

// The section's name in --sections ("file", "fonts", ...).
const char* SectionName(ReportSection section);

#endif  // QUILLON_TOOL_LONG_OPTIONS_H
