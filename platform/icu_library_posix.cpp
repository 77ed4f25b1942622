#include "platform/icu_library_posix.h"

#include <dlfcn.h>
#include <unicode/uvernum.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The name the headers give a function (ucnv_open is ucnv_open_72 there).
#define QUILLON_ICU_NAME2(name) #name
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
    Resolve(library, QUILLON_ICU_NAME(ucnv_open), icu.open);
    Resolve(library, QUILLON_ICU_NAME(ucnv_close), icu.close);
    Resolve(library, QUILLON_ICU_NAME(ucnv_getName), icu.getName);
    Resolve(library, QUILLON_ICU_NAME(ucnv_setFallback), icu.setFallback);
    Resolve(library, QUILLON_ICU_NAME(ucnv_setSubstChars), icu.setSubstChars);
    Resolve(library, QUILLON_ICU_NAME(ucnv_resetFromUnicode),
            icu.resetFromUnicode);
    Resolve(library, QUILLON_ICU_NAME(ucnv_fromUChars), icu.fromUChars);
    Resolve(library, QUILLON_ICU_NAME(ucnv_toUChars), icu.toUChars);
    Resolve(library, QUILLON_ICU_NAME(ucnv_convertEx), icu.convertEx);
    Resolve(library, QUILLON_ICU_NAME(ucnv_setToUCallBack),
            icu.setToUCallBack);
    Resolve(library, QUILLON_ICU_NAME(ucnv_setFromUCallBack),
            icu.setFromUCallBack);
    Resolve(library, QUILLON_ICU_NAME(UCNV_TO_U_CALLBACK_STOP),
            icu.toUCallbackStop);
    Resolve(library, QUILLON_ICU_NAME(UCNV_FROM_U_CALLBACK_STOP),
            icu.fromUCallbackStop);
    Resolve(library, QUILLON_ICU_NAME(u_getCombiningClass),
            icu.getCombiningClass);
    Resolve(library, QUILLON_ICU_NAME(unorm2_getNFCInstance),
            icu.getNFCInstance);
    Resolve(library, QUILLON_ICU_NAME(unorm2_normalize), icu.normalize);
    return icu;
}

}  // namespace

const IcuLibrary& Icu() {
    static const IcuLibrary icu = Load();
    return icu;
}

}  // namespace platform
