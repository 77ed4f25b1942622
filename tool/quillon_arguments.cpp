// The command-line grammar: switches with '-' or '/', values after '=',
// and a bare argument ending in ".pdf" as the document.
#include <cstdlib>
#include <cstring>

#include "foundation/kal_allocator.h"
#include "tool/ascii_case.h"
#include "tool/messages.h"
#include "tool/quillon.h"

namespace {

bool IsSwitchMark(char c) { return c == '-' || c == '/'; }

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

void Quillon::CopyValue(char* field, const char* value, const char* argument) {
    const std::size_t length = std::strlen(value);
    if (length < kFieldSize) {
        KalAllocator::CopyBounded(field, value, kFieldSize);
        return;
    }
    // The field keeps its earlier value; the first refusal is the one told,
    // and no later value of the same switch lifts it. The value itself is
    // never shown: it may be a password.
    if (!valueRefusal.empty()) return;
    const auto bytes = static_cast<unsigned long>(length);
    const auto limit = static_cast<unsigned int>(kFieldSize - 1);
    if (argument == nullptr) {
        valueRefusal =
            messages::Format(messages::DocumentNameTooLong(), bytes, limit);
    } else {
        const char switchName[] = {argument[0], argument[1], '\0'};
        valueRefusal = messages::Format(messages::ValueTooLong(), switchName,
                                        bytes, limit);
    }
}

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
        if (NamesPdfDocument(argument)) CopyValue(pdfName, argument, nullptr);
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
            CopyValue(pdfName, value, argument);
            break;
        case 'k':
            CopyValue(keyFile, value, argument);
            defaultKeyFileRefusal.clear();
            break;
        case 'm':
            displayFlags = ReadHexFlags(value);
            break;
        case 'p':
            CopyValue(pdfPassword, value, argument);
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
