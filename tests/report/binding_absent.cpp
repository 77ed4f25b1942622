// Lets the executable link while the binding classes are not part of the
// build: opening a document reports that document access is missing, as a
// KalException that Run prints. Linked only when the pdflib_binding target
// has no sources of its own; the binding's own classes replace it.
#include "foundation/kal_exception.h"
#include "pdflib_binding/kal_pdflib_pdi.h"

namespace {
[[noreturn]] void Missing() {
    throw KalException(-1, "document access is not built into this program", 0);
}
}  // namespace

PDF* KalPDFlibObject::Handle() { Missing(); }
KalPDFlibObject::~KalPDFlibObject() = default;

KalPDFlibPdi::KalPDFlibPdi(const char* name, const char*)
    : fileName(name), document(-1) {
    Missing();
}
KalPDFlibPdi::~KalPDFlibPdi() = default;
int KalPDFlibPdi::Open(const char*) { Missing(); }
void KalPDFlibPdi::Close() {}
int KalPDFlibPdi::GetType(const char*) { Missing(); }
char* KalPDFlibPdi::GetString(const char*) { Missing(); }
double KalPDFlibPdi::GetNumber(const char*) { Missing(); }
char* KalPDFlibPdi::GetStream(int*, const char*) { Missing(); }
bool KalPDFlibPdi::GetBoolean(const char*) { Missing(); }
PDF* KalPDFlibPdi::Handle() { Missing(); }
int KalPDFlibPdi::GetLength(const char*) { Missing(); }
int KalPDFlibPdi::GetPageCount() { Missing(); }
