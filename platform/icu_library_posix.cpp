/*
 * Loads ICU's common library with dlopen on the first call to Icu(), resolves each function under
 * its versioned name into an IcuLibrary, and keeps that in a function-local static, so later calls
 * reuse it. A missing library or symbol ends the process through CannotLoad, which prints
 * dlerror's text and exits with status 127. The library file's name and the symbol suffixes both
 * come from the ICU headers at build time, so the library that loads must be the one those headers
 * describe.
 */
#include "platform/icu_library_posix.h"

#include <dlfcn.h>
#include <unicode/uvernum.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The name the headers give a function (ucnv_open is ucnv_open_72 there).
#define QUILLON_ICU_NAME2(name) #name
// Two levels let the argument expand first: ucnv_open becomes its suffixed name before # turns it
// into a string.
#define QUILLON_ICU_NAME(name) QUILLON_ICU_NAME2(name)

constexpr const char* kLibraryName = "libicuuc.so." U_ICU_VERSION_SHORT;

[[noreturn]] void CannotLoad(const char* what) {
    const char* why = dlerror();
    std::fprintf(stderr,
                 "cannot load %s, the Unicode library the code page "
                 "conversions need: %s\n",
                 what, why != nullptr ? why : "not found");
    std::fflush(stderr);
    std::exit(127);
}

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
    // Clears any earlier error, so that CannotLoad reports this lookup's error.
    dlerror();
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) CannotLoad(name);
    function = reinterpret_cast<Function>(symbol);
}

IcuLibrary Load() {
    // Never closed: converters and the normalizer live to the end.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) CannotLoad(kLibraryName);
    IcuLibrary icu{};
#define QUILLON_ICU_RESOLVE(function, field) \
    Resolve(library, QUILLON_ICU_NAME(function), icu.field)
    QUILLON_ICU_RESOLVE(ucnv_open, open);
    QUILLON_ICU_RESOLVE(ucnv_close, close);
    QUILLON_ICU_RESOLVE(ucnv_getName, getName);
    QUILLON_ICU_RESOLVE(ucnv_setFallback, setFallback);
    QUILLON_ICU_RESOLVE(ucnv_setSubstChars, setSubstChars);
    QUILLON_ICU_RESOLVE(ucnv_resetFromUnicode, resetFromUnicode);
    QUILLON_ICU_RESOLVE(ucnv_fromUChars, fromUChars);
    QUILLON_ICU_RESOLVE(ucnv_toUChars, toUChars);
    QUILLON_ICU_RESOLVE(ucnv_convertEx, convertEx);
    QUILLON_ICU_RESOLVE(ucnv_setToUCallBack, setToUCallBack);
    QUILLON_ICU_RESOLVE(ucnv_setFromUCallBack, setFromUCallBack);
    QUILLON_ICU_RESOLVE(UCNV_TO_U_CALLBACK_STOP, toUCallbackStop);
    QUILLON_ICU_RESOLVE(UCNV_FROM_U_CALLBACK_STOP, fromUCallbackStop);
    QUILLON_ICU_RESOLVE(u_getCombiningClass, getCombiningClass);
    QUILLON_ICU_RESOLVE(unorm2_getNFCInstance, getNFCInstance);
    QUILLON_ICU_RESOLVE(unorm2_normalize, normalize);
#undef QUILLON_ICU_RESOLVE
    return icu;
}

}  // namespace

const IcuLibrary& Icu() {
    // Initialised once; C++ makes concurrent first calls wait for it.
    static const IcuLibrary icu = Load();
    return icu;
}

}  // namespace platform
