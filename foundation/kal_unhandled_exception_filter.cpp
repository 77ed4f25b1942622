#include "foundation/kal_unhandled_exception_filter.h"

#include <cstdio>

#include "platform/crash_records.h"

KalUnhandledExceptionFilter* KalUnhandledExceptionFilter::currentFilter =
    nullptr;

KalUnhandledExceptionFilter::KalUnhandledExceptionFilter() {
    // A later instance leaves the first one registered, so faults keep
    // going to it.
    if (currentFilter == nullptr) currentFilter = this;
    platform::SetUnhandledExceptionFilter(&TopLevelFilter);
}

KalUnhandledExceptionFilter::~KalUnhandledExceptionFilter() {
    platform::SetUnhandledExceptionFilter(nullptr);
    currentFilter = nullptr;
}

char* KalUnhandledExceptionFilter::FormatReport(
    char* buffer, const EXCEPTION_POINTERS* info) const {
    const auto& record = *info->ExceptionRecord;
    const auto& context = platform::X86RegistersOf(*info->ContextRecord);
    // The fault address is the context's code segment and instruction
    // pointer, not the record's address field. Every value is a 32-bit
    // register; with 8 and 4 digits at least, the text needs 269 to 297
    // characters, so the bound never cuts it.
    std::snprintf(
        buffer, kReportSize,
        "Exception detected. code=%08x flag=%08x address=%04x:%08x\n"
        "Registers:\n"
        "  EAX=%08x CS=%04x EIP=%08x EFLGS=%08x\n"
        "  EBX=%08x SS=%04x ESP=%08x EBP=%08x\n"
        "  ECX=%08x DS=%04x ESI=%08x FS=%04x\n"
        "  EDX=%08x ES=%04x EDI=%08x GS=%04x\n",
        static_cast<unsigned>(record.ExceptionCode),
        static_cast<unsigned>(record.ExceptionFlags),
        static_cast<unsigned>(context.SegCs),
        static_cast<unsigned>(context.Eip), static_cast<unsigned>(context.Eax),
        static_cast<unsigned>(context.SegCs),
        static_cast<unsigned>(context.Eip),
        static_cast<unsigned>(context.EFlags),
        static_cast<unsigned>(context.Ebx),
        static_cast<unsigned>(context.SegSs),
        static_cast<unsigned>(context.Esp), static_cast<unsigned>(context.Ebp),
        static_cast<unsigned>(context.Ecx),
        static_cast<unsigned>(context.SegDs),
        static_cast<unsigned>(context.Esi),
        static_cast<unsigned>(context.SegFs),
        static_cast<unsigned>(context.Edx),
        static_cast<unsigned>(context.SegEs),
        static_cast<unsigned>(context.Edi),
        static_cast<unsigned>(context.SegGs));
    return buffer;
}

platform::FilterDisposition QUILLON_FILTER_CALL
KalUnhandledExceptionFilter::TopLevelFilter(EXCEPTION_POINTERS* info) {
    // Installation and registration come and go together, so this is a
    // guard only: with nobody registered the system's handling applies.
    if (currentFilter == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    return currentFilter->OnException(info);
}

KalUnhandledExceptionFilter* KalUnhandledExceptionFilter::CurrentFilter() {
    return currentFilter;
}
