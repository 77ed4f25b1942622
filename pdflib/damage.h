// damage.h - the one rule for what reading a document throws. qpdf tells
// damaged data through QPDFExc, std::runtime_error, std::logic_error and
// other standard exceptions; running out of memory is never damage (it
// must reach the caller as such, not be shown as a damaged or missing
// object), and the library's own errors are no standard exceptions.
#ifndef QUILLON_PDFLIB_DAMAGE_H
#define QUILLON_PDFLIB_DAMAGE_H

#include <exception>

namespace pdflib {

// Whether `e`, thrown while reading the document, stands for damaged data.
// Every handler that takes damage in stride rethrows what this refuses:
//     } catch (const std::exception& e) {
//         if (!IsDamage(e)) throw;
//         ...
bool IsDamage(const std::exception& e);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_DAMAGE_H
