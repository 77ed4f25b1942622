/*
 * Reads one command-line argument at a time against fixed name lists. A bare flag sets its bool
 * through a member pointer, and a valued option hands its value to PageRange::Parse, ParseSections
 * or the password-file field. An argument that names a known option but is malformed still counts
 * as taken and records a message, of which only the first is kept. SectionName maps a single
 * section bit back to its --sections name using the same table.
 */
#include "tool/long_options.h"

#include <cstring>

namespace {

struct NamedSection {
    const char* name;
    ReportSection section;
};
// The error text in ParseSections repeats these names by hand, so adding a section means changing
// both.
const NamedSection kNamedSections[] = {
    {"file", kSectionFile},   {"encrypt", kSectionEncrypt},
    {"fonts", kSectionFonts}, {"bookmarks", kSectionBookmarks},
    {"names", kSectionNames}, {"images", kSectionImages},
    {"other", kSectionOther}, {"pages", kSectionPages}};

// The value of "--name=value" when `argument` is that option, else null.
const char* ValueOf(const char* argument, const char* name) {
    const std::size_t length = std::strlen(name);
    // A longer name sharing the prefix, such as "--pagesX=1", fails the '=' test below and yields
    // null.
    if (std::strncmp(argument, name, length) != 0) return nullptr;
    return argument[length] == '=' ? argument + length + 1 : nullptr;
}

// True when `argument` is "--name" itself or "--name=..."; an option
// written with a value it does not take, or without the value it needs,
// is an error rather than a bare argument.
bool Names(const char* argument, const char* name) {
    const std::size_t length = std::strlen(name);
    // "--jsonx" gives 'x' at the end of the prefix, so it is no option and stays a bare argument.
    return std::strncmp(argument, name, length) == 0 &&
           (argument[length] == '\0' || argument[length] == '=');
}

bool ParseSections(const std::string& list, unsigned& sections,
                   std::string& error) {
    unsigned chosen = 0;
    std::size_t start = 0;
    while (true) {
        // With no further comma, end is npos and substr takes the rest. An empty name, as in
        // "fonts,,pages" or a trailing comma, matches no entry and is reported. For example,
        // "fonts,pages" gives 4|128 = 132.
        const std::size_t end = list.find(',', start);
        const std::string name = list.substr(start, end - start);
        bool known = false;
        for (const NamedSection& entry : kNamedSections) {
            if (name == entry.name) {
                chosen |= entry.section;
                known = true;
            }
        }
        if (!known) {
            error = "\"" + name +
                    "\" is not a section (file, encrypt, fonts, bookmarks, "
                    "names, images, other, pages)";
            return false;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Assigned only on success and replaced rather than OR-ed, so a failed list keeps the old
    // value and a second --sections overrides the first.
    sections = chosen;
    return true;
}

}  // namespace

const char* SectionName(ReportSection section) {
    for (const NamedSection& entry : kNamedSections) {
        if (entry.section == section) return entry.name;
    }
    // A value with several bits, or none, matches no single entry.
    return "";
}

bool LongOptions::Parse(const char* argument) {
    if (argument == nullptr || std::strncmp(argument, "--", 2) != 0) {
        return false;
    }
    struct Flag {
        const char* name;
        bool LongOptions::*field;
    };
    static const Flag kFlags[] = {{"--json", &LongOptions::json},
                                  {"--html", &LongOptions::html},
                                  {"--warnings", &LongOptions::warnings},
                                  {"--strict", &LongOptions::strict},
                                  {"--help", &LongOptions::help},
                                  {"--version", &LongOptions::version}};
    // Returns true so the caller treats the malformed option as consumed, not as a bare argument.
    auto fail = [this](const std::string& what) {
        if (error.empty()) error = what;
        return true;
    };
    for (const Flag& flag : kFlags) {
        if (!Names(argument, flag.name)) continue;
        if (argument[std::strlen(flag.name)] == '=') {
            return fail(std::string(flag.name) + " takes no value");
        }
        this->*flag.field = true;
        return true;
    }

    static const char* const kValued[] = {"--pages", "--sections",
                                          "--password-file"};
    for (const char* name : kValued) {
        if (!Names(argument, name)) continue;
        const char* value = ValueOf(argument, name);
        // "--pages" alone gives null, and "--pages=" gives an empty value; both are rejected.
        if (value == nullptr || value[0] == '\0') {
            return fail(std::string(name) + " needs a value: " + name + "=...");
        }
        std::string why;
        if (std::strcmp(name, "--pages") == 0) {
            if (!pages.Parse(value, why)) {
                return fail(std::string("--pages=") + value + ": " + why);
            }
            // OpenLibrary tests pagesGiven for the lazy page tree, so it is set only after the
            // range reads.
            pagesGiven = true;
        } else if (std::strcmp(name, "--sections") == 0) {
            if (!ParseSections(value, sections, why)) {
                return fail(std::string("--sections=") + value + ": " + why);
            }
        } else {
            // A repeated --password-file keeps the last value.
            passwordFile = value;
            passwordFileGiven = true;
        }
        return true;
    }
    return false;
}
