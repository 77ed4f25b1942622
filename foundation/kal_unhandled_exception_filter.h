// kal_unhandled_exception_filter.h - the process-wide crash reporter.
//
// An application derives from KalUnhandledExceptionFilter and supplies
// OnException, its reaction to a fault or exception that no handler
// catches. The first instance constructed becomes currentFilter and every
// construction installs TopLevelFilter with the platform, which hands each
// such fault to currentFilter's OnException. Every destruction withdraws
// the filter and clears currentFilter, so the two always come and go
// together.
#ifndef QUILLON_FOUNDATION_KAL_UNHANDLED_EXCEPTION_FILTER_H
#define QUILLON_FOUNDATION_KAL_UNHANDLED_EXCEPTION_FILTER_H

#include <cstddef>

#include "foundation/kal_object.h"
#include "platform/crash_filter.h"

class KalUnhandledExceptionFilter : public virtual KalObject {
public:
    // The size of the buffer FormatReport needs, terminator included.
    static constexpr std::size_t kReportSize = 298;

    KalUnhandledExceptionFilter();
    KalUnhandledExceptionFilter(const KalUnhandledExceptionFilter&) = delete;
    KalUnhandledExceptionFilter& operator=(const KalUnhandledExceptionFilter&) =
        delete;
    ~KalUnhandledExceptionFilter() override;

    // Writes the register dump of the fault into `buffer` (at least
    // kReportSize bytes) and returns `buffer`. Reads nothing but the two
    // records.
    virtual char* FormatReport(char* buffer,
                               const EXCEPTION_POINTERS* info) const;
    // The reaction to a fault; its result goes back to the system as the
    // filter's disposition.
    virtual platform::FilterDisposition OnException(
        EXCEPTION_POINTERS* info) = 0;

    // The filter the platform calls: forwards to currentFilter's
    // OnException.
    static platform::FilterDisposition QUILLON_FILTER_CALL
    TopLevelFilter(EXCEPTION_POINTERS* info);

    // The registered instance, or null.
    static KalUnhandledExceptionFilter* CurrentFilter();

private:
    static KalUnhandledExceptionFilter* currentFilter;
};

#endif  // QUILLON_FOUNDATION_KAL_UNHANDLED_EXCEPTION_FILTER_H
