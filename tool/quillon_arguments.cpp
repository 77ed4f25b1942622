// The command-line grammar: switches with '-' or '/', values after '=',
// and a bare argument ending in ".pdf" as the document.
#include <cstdlib>
#include <cstring>

#include "foundation/kal_allocator.h"
#include "tool/quillon.h"

namespace {

bool IsSwitchMark(char c) { return c == '-' || c == '/'; }

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the text from the last '.' to the end is ".pdf" in any case of
// ASCII letters.
bool NamesPdfDocument(const char* argument) {
    const char* dot = std::strrchr(argument, '.');
    if (dot == nullptr) return false;
    const char extension[] = ".pdf";
    std::size_t i = 0;
    for (; extension[i] != '\0'; ++i) {
        if (AsciiLower(dot[i]) != extension[i]) return false;
    }
    return dot[i] == '\0';
}

// strtoul with base 16, low 16 bits: "-1" gives 0xffff, no digits give 0.
std::uint16_t ReadHexFlags(const char* value) {
    return static_cast<std::uint16_t>(std::strtoul(value, nullptr, 16));
}

// atoi's reading (blanks, sign, decimal digits; none give 0), low 16 bits.
// Read through strtoll so that an out-of-range value saturates instead of
// being undefined; "-1" gives 65535 and "70000" gives 4464.
std::uint16_t ReadDecimalLimit(const char* value) {
    return static_cast<std::uint16_t>(std::strtoll(value, nullptr, 10));
}

}  // namespace

void Quillon::ParseArgument(const char* argument) {
    if (argument == nullptr) return;
    // The long options are a closed list; every other "--" argument goes on
    // as a bare argument.
    if (longOptions.Parse(argument)) return;

    // A switch is '-' or '/', a switch character, then '=' or the end. A
    // lone '-' or '/' has no switch character and is a bare argument; a
    // value switch without '=' ("-f") takes the empty value.
    const bool isSwitch = IsSwitchMark(argument[0]) && argument[1] != '\0' &&
                          (argument[2] == '=' || argument[2] == '\0');
    if (!isSwitch) {
        if (NamesPdfDocument(argument)) {
            KalAllocator::CopyBounded(pdfName, argument, sizeof pdfName);
        }
        return;
    }

    const char* value = argument[2] == '=' ? argument + 3 : "";
    switch (argument[1]) {
        case 'd':
            displayFlags |= DEBUG;
            break;
        case 'e':
            displayFlags |= REPORT_EMPTY;
            break;
        case 'f':
            KalAllocator::CopyBounded(pdfName, value, sizeof pdfName);
            break;
        case 'k':
            KalAllocator::CopyBounded(keyFile, value, sizeof keyFile);
            break;
        case 'm':
            displayFlags = ReadHexFlags(value);
            break;
        case 'p':
            KalAllocator::CopyBounded(pdfPassword, value, sizeof pdfPassword);
            break;
        case 's':
            dumpLimit = ReadDecimalLimit(value);
            break;
        case 't':
            displayFlags |= TRACE;
            break;
        default:  // '?' and every character outside the table
            displayFlags |= SHOW_USAGE;
            break;
    }
}
