/*
 * Checks KalApplication's argument handling through a subclass that records each argument handed
 * to ParseArgument and still lets the base set its verbose and help flags. Main must parse every
 * argument in order, argv[0] included, and then return Run's result. FindOption, GetArgument and
 * SetArguments are probed at their edges, and ReadOptionsFile is fed real files written to the
 * test temp directory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/kal_application.h"

namespace {

// Records what the frame hands to the interpreter.
class RecordingApplication : public KalApplication {
public:
    using KalApplication::KalApplication;
    // Records before delegating, so the base's flags still change and seen keeps the order of the
    // calls.
    void ParseArgument(const char* argument) override {
        seen.emplace_back(argument);
        KalApplication::ParseArgument(argument);
    }
    std::int32_t Run() override { return runResult; }
    bool Verbose() const { return verbose; }
    bool Help() const { return help; }

    std::vector<std::string> seen;
    std::int32_t runResult = 0;
};

TEST(KalApplication, SetArgumentsRefusesInvalidPairs) {
    const char* argv[] = {"prog", "a", "b"};
    RecordingApplication app(3, argv);
    EXPECT_EQ(app.GetArgumentCount(), 3);
    // A negative count, or a positive count with no array, is refused and leaves the three earlier
    // arguments in place, while zero with null is accepted as an empty set.
    EXPECT_FALSE(app.SetArguments(-1, argv));
    EXPECT_FALSE(app.SetArguments(3, nullptr));
    EXPECT_EQ(app.GetArgumentCount(), 3);
    EXPECT_TRUE(app.SetArguments(0, nullptr));
    EXPECT_EQ(app.GetArgumentCount(), 0);

    // The constructor does not refuse a negative count but falls back to an empty set.
    RecordingApplication invalid(-1, argv);
    EXPECT_EQ(invalid.GetArgumentCount(), 0);
}

TEST(KalApplication, MainParsesEveryArgumentThenRuns) {
    const char* argv[] = {"prog", "-v", "x.pdf"};
    RecordingApplication app(3, argv);
    app.runResult = 42;
    EXPECT_EQ(app.Main(), 42);
    // The program name reaches ParseArgument like any other argument.
    EXPECT_EQ(app.seen, (std::vector<std::string>{"prog", "-v", "x.pdf"}));

    RecordingApplication empty(0, nullptr);
    empty.ParseArguments();
    EXPECT_TRUE(empty.seen.empty());
}

TEST(KalApplication, GetArgumentOutsideTheRangeIsNone) {
    const char* argv[] = {"prog", "a"};
    RecordingApplication app(2, argv);
    EXPECT_STREQ(app.GetArgument(1), "a");
    EXPECT_EQ(app.GetArgument(2), nullptr);
    EXPECT_EQ(app.GetArgument(-1), nullptr);
    app.ClearArguments();
    EXPECT_EQ(app.GetArgument(0), nullptr);
}

struct FindCase {
    std::vector<const char*> argv;
    const char* name;
    const char* expected;  // null: no value
};

TEST(KalApplication, FindOption) {
    // An option starts with '-' or '/', and its name must match whole and in the same case. Its
    // value follows '=' or is the next argument, even one that looks like an option. The first
    // match wins, and a bare '-' is passed over.
    const std::vector<FindCase> cases = {
        {{"prog", "-k", "list.txt"}, "k", "list.txt"},
        {{"prog", "/k=list.txt"}, "k", "list.txt"},
        {{"prog", "-k="}, "k", ""},
        {{"prog", "-k"}, "k", nullptr},
        {{"prog", "-key=1"}, "k", nullptr},
        {{"prog", "-K=x"}, "k", nullptr},
        {{"prog", "k=x"}, "k", nullptr},
        {{"prog", "-k", "-x"}, "k", "-x"},
        {{"prog", "-k=first", "-k=second"}, "k", "first"},
        {{"prog", "-", "-k=v"}, "k", "v"},
    };
    for (const auto& c : cases) {
        RecordingApplication app(static_cast<std::int32_t>(c.argv.size()),
                                 c.argv.data());
        const char* value = app.FindOption(c.name);
        SCOPED_TRACE(std::string(c.argv.back()));
        if (c.expected == nullptr) {
            EXPECT_EQ(value, nullptr);
        } else {
            // ASSERT ends the test before a null value can reach EXPECT_STREQ.
            ASSERT_NE(value, nullptr);
            EXPECT_STREQ(value, c.expected);
        }
    }
}

TEST(KalApplication, BaseParseArgument) {
    struct Case {
        const char* argument;
        bool verbose;
        bool help;
    };
    // A 'v' alone or followed by a digit, as in -v7, sets verbose, but -vx does not, and '?' sets
    // help even with text after it. Without '-' or '/' nothing is set.
    const Case cases[] = {
        {"-v", true, false},        {"-v7", true, false}, {"/v", true, false},
        {"-vx", false, false},      {"/?", false, true},  {"-?x", false, true},
        {"file.pdf", false, false}, {"-", false, false},  {"", false, false},
        {"v", false, false},
    };
    for (const auto& c : cases) {
        RecordingApplication app(0, nullptr);
        app.ParseArgument(c.argument);
        EXPECT_EQ(app.Verbose(), c.verbose) << c.argument;
        EXPECT_EQ(app.Help(), c.help) << c.argument;
    }
}

class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A name per test keeps the tests' files apart in the shared temp directory.
        path = ::testing::TempDir() + "quillon_options_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override { std::remove(path.c_str()); }
    void Write(const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string path;
};

TEST_F(OptionsFileTest, LinesBecomeArgumentsWithoutTheirLineEnds) {
    // The empty line gives no argument, "\r\n" is dropped whole, and the last line counts without
    // a line end.
    Write("-v\n\n/k=a b\r\nlast");
    RecordingApplication app(0, nullptr);
    app.ReadOptionsFile(path.c_str());
    EXPECT_EQ(app.seen, (std::vector<std::string>{"-v", "/k=a b", "last"}));
    EXPECT_TRUE(app.Verbose());
}

TEST_F(OptionsFileTest, LongLinesArriveInPieces) {
    Write(std::string(3000, 'a') + "\n");
    RecordingApplication app(0, nullptr);
    app.ReadOptionsFile(path.c_str());
    // Lines arrive in pieces of at most 2047 characters (3000 = 2047 + 953), and the newline after
    // the second piece adds no empty argument.
    ASSERT_EQ(app.seen.size(), 2u);
    EXPECT_EQ(app.seen[0].size(), 2047u);
    EXPECT_EQ(app.seen[1].size(), 953u);
}

TEST_F(OptionsFileTest, MissingFileDoesNothing) {
    RecordingApplication app(0, nullptr);
    app.ReadOptionsFile((path + ".missing").c_str());
    app.ReadOptionsFile(nullptr);
    EXPECT_TRUE(app.seen.empty());
}

}  // namespace
