// kal_application.h - the frame of a command-line program.
//
// Keeps the argument vector the process entry received (borrowed, never
// copied or freed: it must outlive the object), hands each argument to
// ParseArgument, which the application overrides, and runs the
// application's work: Main is ParseArguments, then Run.
#ifndef QUILLON_FOUNDATION_KAL_APPLICATION_H
#define QUILLON_FOUNDATION_KAL_APPLICATION_H

#include <cstdint>

#include "foundation/kal_object.h"

class KalApplication : public virtual KalObject {
public:
    KalApplication();
    // Stores the pair through SetArguments; an invalid pair leaves no
    // arguments stored.
    KalApplication(std::int32_t count, const char* const* vector);
    KalApplication(const KalApplication&) = delete;
    KalApplication& operator=(const KalApplication&) = delete;
    ~KalApplication() override;

    // False, with nothing changed, for a negative count or a positive count
    // without a vector; a count of 0 without a vector is accepted.
    virtual bool SetArguments(std::int32_t count, const char* const* vector);
    virtual void ClearArguments();
    // Feeds each non-empty line of a text file to ParseArgument, in pieces
    // of at most 2,047 bytes; a file that cannot be opened is ignored.
    virtual void ReadOptionsFile(const char* path);
    // Hands every stored argument, index 0 (the program name) included, to
    // ParseArgument in order.
    virtual void ParseArguments();
    // Base interpreter: "-?" sets help, "-v" or "-v<digit>" sets verbose.
    virtual void ParseArgument(const char* argument);
    virtual std::int32_t Run() = 0;
    virtual std::int32_t Main();

    std::int32_t GetArgumentCount() const;
    // The argument at index, or null outside 0 .. count - 1.
    const char* GetArgument(std::int32_t index) const;
    // The value of option `name` ("-name value" or "-name=value", '-' or
    // '/'), or null when no stored argument gives one.
    const char* FindOption(const char* name) const;

protected:
    bool verbose;
    bool help;

private:
    std::int32_t argumentCount;
    const char* const* arguments;
};

#endif  // QUILLON_FOUNDATION_KAL_APPLICATION_H
