// settings.h - the options of PDF_set_option: errorpolicy, logging and
// SearchPath.
#ifndef QUILLON_PDFLIB_SETTINGS_H
#define QUILLON_PDFLIB_SETTINGS_H

#include "pdflib/library.h"

namespace pdflib {

// Applies the option list, all of it or, when any option is invalid or
// the log cannot be opened, none of it (raising the error).
void SetOptions(PDF* p, const char* optlist);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_SETTINGS_H
