#include "fuzz/walk_comparison.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "foundation/kal_exception.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "platform/crash_filter.h"
#include "tests/support/quillon_probe.h"

namespace walkcomparison {

namespace {

constexpr std::uint64_t kEveryKeyBudgetFactor = 20;

// Standard output goes to a scratch file while it lives.
class CapturedOutput {
public:
    CapturedOutput() {
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = dup(1);
        if (file_ == nullptr || saved_ < 0 || dup2(fileno(file_), 1) < 0) {
            throw std::runtime_error("cannot capture standard output");
        }
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    ~CapturedOutput() {
        Restore();
        if (file_ != nullptr) std::fclose(file_);
    }
    std::string Text() {
        Restore();
        std::string text;
        std::rewind(file_);
        char block[65536];
        std::size_t got;
        while ((got = std::fread(block, 1, sizeof block, file_)) > 0) {
            text.append(block, got);
        }
        return text;
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        saved_ = -1;
    }
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// The line of `text` that holds byte `at`, for a message.
std::string LineAt(const std::string& text, std::size_t at) {
    const std::size_t begin = at == 0 ? 0 : text.rfind('\n', at - 1);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    const std::size_t end = text.find('\n', at);
    return text.substr(from,
                       (end == std::string::npos ? text.size() : end) - from);
}

}  // namespace

const std::vector<std::vector<std::string>>& FlagSets() {
    static const std::vector<std::vector<std::string>> sets = {
        {}, {"-e"}, {"-m=4"}, {"-m=10"}, {"-s=1000"}};
    return sets;
}

Outcome RunReport(const std::string& document, const std::string& keyFile,
                  const std::vector<std::string>& flags, bool askEveryKey,
                  std::uint64_t budget, bool printAgain) {
    std::vector<std::string> arguments = {"quillon", "-f=" + document,
                                          "-k=" + keyFile};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    std::vector<const char*> vector;
    for (const std::string& argument : arguments) {
        vector.push_back(argument.c_str());
    }

    Outcome outcome;
    CapturedOutput captured;
    {
        QuillonProbe application(static_cast<std::int32_t>(vector.size()),
                                 vector.data());
        application.SetAskEveryKey(askEveryKey);
        application.SetPrintAgain(printAgain);
        if (budget != 0) application.SetBudget(budget);
        // The tool's crash hook would hide a fault from the sanitizers and
        // the fuzzer.
        platform::SetUnhandledExceptionFilter(nullptr);
        application.ParseArguments();
        try {
            application.LoadKeys();
            application.OpenLibrary();
            application.Report();
            application.CloseLibrary();
        } catch (KalPDFlibException& e) {
            outcome.code = e.code;
        } catch (KalException& e) {
            outcome.code = e.Code();
        }
        outcome.cut = application.WalkCut();
        outcome.examined = application.Examined();
        outcome.printedAgain = application.PrintedAgain();
        outcome.lastKey = lastKey;
    }
    outcome.output = captured.Text();
    return outcome;
}

std::string Compare(const std::string& document, const std::string& keyFile,
                    const std::vector<std::string>& flags,
                    std::uint64_t budget) {
    const Outcome fast = RunReport(document, keyFile, flags, false, budget);
    // The walk that tries every key examines many more paths for the same
    // report.
    const Outcome every = RunReport(document, keyFile, flags, true,
                                    budget * kEveryKeyBudgetFactor);
    // Whatever a document holds, no byte below 0x20 but LF and CR reaches
    // the terminal: values with one show in hexadecimal, paths escape it.
    for (std::size_t at = 0; at < fast.output.size(); ++at) {
        const auto byte = static_cast<unsigned char>(fast.output[at]);
        if (byte < 0x20 && byte != '\n' && byte != '\r') {
            return "the report holds the control byte " + std::to_string(byte) +
                   " at byte " + std::to_string(at) + ":\n  " +
                   LineAt(fast.output, at);
        }
    }
    if (fast.cut || every.cut) return "";
    if (fast.code != every.code) {
        return "the walks end with " + std::to_string(fast.code) + " and " +
               std::to_string(every.code);
    }
    if (fast.output == every.output) return "";
    std::size_t at = 0;
    while (at < fast.output.size() && at < every.output.size() &&
           fast.output[at] == every.output[at]) {
        ++at;
    }
    return "the walks part at byte " + std::to_string(at) +
           ":\n  fast:  " + LineAt(fast.output, at) +
           "\n  every: " + LineAt(every.output, at);
}

namespace {

std::string DescribeParting(const Outcome& again, const Outcome& walked,
                            std::uint64_t budget) {
    const std::string where =
        budget == 0 ? std::string("with the tool's budget")
                    : "with a budget of " + std::to_string(budget);
    if (again.output != walked.output) {
        std::size_t at = 0;
        while (at < again.output.size() && at < walked.output.size() &&
               again.output[at] == walked.output[at]) {
            ++at;
        }
        return "printed again and walked part " + where + " at byte " +
               std::to_string(at) + ":\n  again:  " +
               LineAt(again.output, at) +
               "\n  walked: " + LineAt(walked.output, at);
    }
    if (again.code != walked.code || again.cut != walked.cut) {
        return "printed again and walked end differently " + where;
    }
    if (again.examined != walked.examined) {
        return "printed again and walked count " +
               std::to_string(again.examined) + " and " +
               std::to_string(walked.examined) + " paths " + where;
    }
    if (again.lastKey != walked.lastKey) {
        return "printed again and walked leave lastKey " + again.lastKey +
               " and " + walked.lastKey + " " + where;
    }
    return "";
}

}  // namespace

std::string ComparePrintedAgain(const std::string& document,
                                const std::string& keyFile,
                                const std::vector<std::string>& flags,
                                bool everyBudget) {
    const Outcome again = RunReport(document, keyFile, flags, false, 0, true);
    // Where nothing was printed again, the run differs from the walk only
    // by what it recorded, and Compare has held its output against the
    // walk that asks every key: a second walk would cost a run and prove
    // nothing more (page trees of shared nodes take minutes under the
    // sanitizers).
    if (again.printedAgain == 0) return "";
    const Outcome walked =
        RunReport(document, keyFile, flags, false, 0, false);
    std::string parting = DescribeParting(again, walked, 0);
    if (!parting.empty() || !everyBudget) return parting;
    // Every budget from one path to the whole walk, so that the cut falls
    // before, inside and after each subtree printed again.
    constexpr std::uint64_t kMostRuns = 3000;
    const std::uint64_t paths = walked.examined;
    if (paths > kMostRuns) return "";
    for (std::uint64_t budget = 1; budget <= paths; ++budget) {
        const Outcome cutAgain =
            RunReport(document, keyFile, flags, false, budget, true);
        const Outcome cutWalked =
            RunReport(document, keyFile, flags, false, budget, false);
        parting = DescribeParting(cutAgain, cutWalked, budget);
        if (!parting.empty()) return parting;
    }
    return "";
}

}  // namespace walkcomparison
