/*
 * Classifies every standard exception except std::bad_alloc as damaged data.
 */
#include "pdflib/damage.h"

#include <new>

namespace pdflib {

bool IsDamage(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) == nullptr;
}

}  // namespace pdflib
