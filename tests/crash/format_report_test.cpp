/*
 * Checks FormatReport against fixed texts. Each table case fills a zeroed EXCEPTION_RECORD and
 * CONTEXT and wraps them in EXCEPTION_POINTERS. It formats into a buffer that is longer than
 * kReportSize and prefilled with '#'. The test then compares the whole text, its length and the
 * untouched guard bytes. ReportOnly exists only to give a concrete filter on which FormatReport
 * can be called.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/kal_unhandled_exception_filter.h"
#include "platform/crash_records.h"

namespace {

// OnException is not reached in this test; returning 0 only satisfies the override.
class ReportOnly : public KalUnhandledExceptionFilter {
public:
    platform::FilterDisposition OnException(EXCEPTION_POINTERS*) override {
        return 0;
    }
};

// The field order fixes how each case's brace list is read: ten general registers and EFLAGS
// first, then CS, SS, DS, ES, FS, GS.
struct Registers {
    std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp, eip, eflags;
    std::uint32_t cs, ss, ds, es, fs, gs;
};

struct ReportCase {
    const char* name;
    std::uint32_t code;
    std::uint32_t flags;
    Registers registers;
    const char* expected;
    std::size_t length;  // of the expected text
};

// Every register holds a value of its own, so that a value printed in the
// wrong place shows.
const ReportCase kCases[] = {
    {"access violation",
     0xC0000005u,
     0,
     {0xA1, 0xB2, 0xC3, 0xD4, 0x5E, 0xD1, 0xB9, 0x5C, 0x1000, 0x246, 0x1B, 0x23,
      0x2B, 0x3B, 0x4B, 0x5B},
     "Exception detected. code=c0000005 flag=00000000 address=001b:00001000\n"
     "Registers:\n"
     "  EAX=000000a1 CS=001b EIP=00001000 EFLGS=00000246\n"
     "  EBX=000000b2 SS=0023 ESP=0000005c EBP=000000b9\n"
     "  ECX=000000c3 DS=002b ESI=0000005e FS=004b\n"
     "  EDX=000000d4 ES=003b EDI=000000d1 GS=005b\n",
     269},
    {"C++ exception, full registers",
     0xE06D7363u,
     1,
     {0x89ABCDEF, 0x12345678, 0xDEADBEEF, 0xFEEDFACE, 0x0BADF00D, 0xCAFEBABE,
      0x0012FF80, 0x0012FF00, 0x7C812AFB, 0x00010202, 0xFFFF, 0x8000, 0x1, 0x0,
      0xABC, 0x10},
     "Exception detected. code=e06d7363 flag=00000001 address=ffff:7c812afb\n"
     "Registers:\n"
     "  EAX=89abcdef CS=ffff EIP=7c812afb EFLGS=00010202\n"
     "  EBX=12345678 SS=8000 ESP=0012ff00 EBP=0012ff80\n"
     "  ECX=deadbeef DS=0001 ESI=0badf00d FS=0abc\n"
     "  EDX=feedface ES=0000 EDI=cafebabe GS=0010\n",
     269},
    // Segment values wider than four digits print every digit: the
    // longest text the template can give.
    {"every value all ones",
     0xFFFFFFFFu,
     0xFFFFFFFFu,
     {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
      0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
      0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
     "Exception detected. code=ffffffff flag=ffffffff "
     "address=ffffffff:ffffffff\n"
     "Registers:\n"
     "  EAX=ffffffff CS=ffffffff EIP=ffffffff EFLGS=ffffffff\n"
     "  EBX=ffffffff SS=ffffffff ESP=ffffffff EBP=ffffffff\n"
     "  ECX=ffffffff DS=ffffffff ESI=ffffffff FS=ffffffff\n"
     "  EDX=ffffffff ES=ffffffff EDI=ffffffff GS=ffffffff\n",
     297},
};

TEST(FormatReport, FillsTheTemplateFromBothRecords) {
    ReportOnly filter;
    for (const ReportCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Zero-initialised so that every field not set below is zero rather than leftover stack
        // bytes.
        EXCEPTION_RECORD record = {};
        record.ExceptionCode = c.code;
        record.ExceptionFlags = c.flags;
        CONTEXT context = {};
        const Registers& r = c.registers;
        context.Eax = r.eax;
        context.Ebx = r.ebx;
        context.Ecx = r.ecx;
        context.Edx = r.edx;
        context.Esi = r.esi;
        context.Edi = r.edi;
        context.Ebp = r.ebp;
        context.Esp = r.esp;
        context.Eip = r.eip;
        context.EFlags = r.eflags;
        context.SegCs = r.cs;
        context.SegSs = r.ss;
        context.SegDs = r.ds;
        context.SegEs = r.es;
        context.SegFs = r.fs;
        context.SegGs = r.gs;
        // Aggregate order: the exception record first, then the context.
        EXCEPTION_POINTERS info = {&record, &context};

        // A guard area after the required size shows any write past it.
        char buffer[KalUnhandledExceptionFilter::kReportSize + 32];
        // Any byte the formatter does not write keeps '#', so a missing terminator or an overrun
        // shows.
        std::memset(buffer, '#', sizeof buffer);
        // FormatReport returns the buffer it was given, which lets a caller pass the result
        // straight to fputs.
        EXPECT_EQ(filter.FormatReport(buffer, &info), buffer);
        EXPECT_EQ(std::string(buffer), c.expected);
        // Compared separately so that an embedded terminator or a stray byte is caught even where
        // the string comparison would already differ.
        EXPECT_EQ(std::strlen(buffer), c.length);
        // The 297-character case plus its terminator must end before kReportSize for this guard to
        // stay intact.
        for (std::size_t i = KalUnhandledExceptionFilter::kReportSize;
             i < sizeof buffer; ++i) {
            ASSERT_EQ(buffer[i], '#') << "written past the report at " << i;
        }
    }
}

}  // namespace
