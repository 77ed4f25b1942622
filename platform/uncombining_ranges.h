// uncombining_ranges.h - characters that are certainly no combining mark,
// told without the Unicode library.
//
// The text conversion leaves text as it is only where no character after
// ASCII combines with the one before it; asking the Unicode library for
// each character would load it for every run that prints a Japanese
// message or a name in Latin-1. These ranges hold only characters whose
// canonical combining class is 0 (the tests check each one against the
// library); any other character is asked about.
#ifndef QUILLON_PLATFORM_UNCOMBINING_RANGES_H
#define QUILLON_PLATFORM_UNCOMBINING_RANGES_H

namespace platform {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// The ranges, in order; `count` receives how many.
const CodePointRange* UncombiningRanges(int& count);

// True when `c` lies in one of the ranges; false says nothing.
bool KnownUncombining(char32_t c);

}  // namespace platform

#endif  // QUILLON_PLATFORM_UNCOMBINING_RANGES_H
