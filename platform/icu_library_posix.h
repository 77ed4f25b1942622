// icu_library_posix.h - ICU's functions, from the library loaded at the
// first call instead of at the program's start.
//
// Internal to platform/ (POSIX). The code page conversions need ICU only
// for text beyond ASCII or a locale that is not UTF-8; a run that needs
// neither (most reports) then never maps the library, which costs about a
// megabyte of memory and its relocations at every start otherwise. The
// functions are ICU's own, looked up under the names the headers give them
// (with the version suffix), so that a call is the same call as before.
#ifndef QUILLON_PLATFORM_ICU_LIBRARY_POSIX_H
#define QUILLON_PLATFORM_ICU_LIBRARY_POSIX_H

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unorm2.h>

namespace platform {

struct IcuLibrary {
    decltype(&::ucnv_open) open;
    decltype(&::ucnv_close) close;
    decltype(&::ucnv_getName) getName;
    decltype(&::ucnv_setFallback) setFallback;
    decltype(&::ucnv_setSubstChars) setSubstChars;
    decltype(&::ucnv_resetFromUnicode) resetFromUnicode;
    decltype(&::ucnv_fromUChars) fromUChars;
    decltype(&::ucnv_toUChars) toUChars;
    decltype(&::ucnv_convertEx) convertEx;
    decltype(&::ucnv_setToUCallBack) setToUCallBack;
    decltype(&::ucnv_setFromUCallBack) setFromUCallBack;
    UConverterToUCallback toUCallbackStop;      // UCNV_TO_U_CALLBACK_STOP
    UConverterFromUCallback fromUCallbackStop;  // UCNV_FROM_U_CALLBACK_STOP
    decltype(&::u_getCombiningClass) getCombiningClass;
    decltype(&::unorm2_getNFCInstance) getNFCInstance;
    decltype(&::unorm2_normalize) normalize;
};

// The library's functions, loaded at the first call. Where the library or
// one of its functions cannot be loaded, as where the system's loader
// could not start a program linked to it, this writes what the loader said
// on standard error and ends the process with exit code 127.
const IcuLibrary& Icu();

}  // namespace platform

#endif  // QUILLON_PLATFORM_ICU_LIBRARY_POSIX_H
