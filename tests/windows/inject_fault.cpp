// inject_fault.exe PROGRAM BYTES [ARGUMENTS...] - runs PROGRAM with its
// standard output into a pipe, copies that output to its own, and once
// BYTES bytes have passed makes the program's main thread fault: the
// thread is stopped where it runs the program's own code (not inside a
// system DLL, where a lock or a half-done call would be left behind), its
// instruction pointer set to address 0, and let go. The fault then takes
// the way of any fault in the program: the unhandled-exception filter.
// Ends with the program's exit code; 2 when it could not do its part.
//
// The Windows counterpart of the POSIX test that sends SIGSEGV in the
// middle of a long report.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

// The command line that hands each argument to the child unchanged
// (the quoting rules of CommandLineToArgvW and the C runtime).
std::string Quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

bool Fail(const char* what) {
    std::fprintf(stderr, "inject_fault: %s (error %lu)\n", what,
                 static_cast<unsigned long>(GetLastError()));
    return false;
}

// Stops the thread inside the program's own image and sends it to
// address 0; false when no such moment came.
bool FaultInProgramCode(HANDLE process, HANDLE thread) {
    HMODULE image = nullptr;
    DWORD needed = 0;
    MODULEINFO info{};
    if (!EnumProcessModules(process, &image, sizeof image, &needed) ||
        !GetModuleInformation(process, image, &info, sizeof info)) {
        return Fail("cannot find the program's image");
    }
    const auto begin = reinterpret_cast<DWORD_PTR>(info.lpBaseOfDll);
    const DWORD_PTR end = begin + info.SizeOfImage;
    // Each look lets the thread run a millisecond first; wine often stops
    // a thread only where it enters the system, so most looks miss.
    for (int attempt = 0; attempt < 20000; ++attempt) {
        if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
            return Fail("cannot stop the main thread");
        }
        CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL;
        if (!GetThreadContext(thread, &context)) {
            ResumeThread(thread);
            return Fail("cannot read the main thread's registers");
        }
#ifdef _WIN64
        DWORD64& ip = context.Rip;
#else
        DWORD& ip = context.Eip;
#endif
        if (ip >= begin && ip < end) {
            ip = 0;
            const bool set = SetThreadContext(thread, &context) != 0;
            ResumeThread(thread);
            return set || Fail("cannot set the main thread's registers");
        }
        ResumeThread(thread);
        Sleep(1);
    }
    std::fprintf(stderr, "inject_fault: the main thread never ran the "
                         "program's own code\n");
    return false;
}

struct Copier {
    HANDLE from;
    unsigned long long after;
    HANDLE reached;  // set once `after` bytes have passed
    unsigned long long copied = 0;
};

// Copies the program's output to ours, byte for byte, until it ends.
DWORD WINAPI CopyOutput(void* argument) {
    Copier& copier = *static_cast<Copier*>(argument);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(copier.from, buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
        std::fwrite(buffer, 1, got, stdout);
        copier.copied += got;
        if (copier.copied >= copier.after) SetEvent(copier.reached);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: inject_fault PROGRAM BYTES [ARGUMENTS...]\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // the program's bytes as they are
    const unsigned long long after = std::strtoull(argv[2], nullptr, 10);
    std::string commandLine = Quoted(argv[1]);
    for (int i = 3; i < argc; ++i) commandLine += " " + Quoted(argv[i]);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0) ||
        !SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0)) {
        Fail("cannot make the pipe");
        return 2;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &child)) {
        Fail("cannot start the program");
        return 2;
    }
    CloseHandle(writeEnd);

    // The output keeps flowing while the fault is set up: a program that
    // waits for its reader sits in the system, not in its own code.
    Copier copier{readEnd, after, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE reader = CreateThread(nullptr, 0, CopyOutput, &copier, 0, nullptr);
    if (reader == nullptr) {
        Fail("cannot start the reader");
        TerminateProcess(child.hProcess, 2);
        return 2;
    }
    HANDLE waits[] = {copier.reached, reader};
    const bool reached =
        WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
    if (reached && !FaultInProgramCode(child.hProcess, child.hThread)) {
        TerminateProcess(child.hProcess, 2);
        WaitForSingleObject(reader, INFINITE);
        return 2;
    }
    WaitForSingleObject(reader, INFINITE);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(child.hProcess, &code);
    if (!reached) {
        std::fprintf(stderr, "inject_fault: the program ended after %llu "
                             "bytes, before the fault\n", copier.copied);
        return 2;
    }
    return static_cast<int>(code);
}
