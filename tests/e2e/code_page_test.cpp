// Runs the built executable with Japanese names and passwords under a UTF-8
// and a code page 932 locale and checks, byte for byte, that each value
// reaches the library and the file system whole: encrypted documents whose
// passwords are Japanese, Japanese document and key file names, names that
// are not UTF-8, values of exactly 255 bytes, and the refusal of longer
// ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/locale_run.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::AfterHeader;
using testsupport::Header;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::RunInLocale;
using testsupport::RunProcess;

// One text in both encodings of the command line.
struct Text {
    std::string utf8;
    std::string cp932;
    const std::string& In(bool is932) const { return is932 ? cp932 : utf8; }
};

const Text kUserPassword = {"パスワード",
                            "\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68"};
const Text kOwnerPassword = {"オーナー", "\x83\x49\x81\x5b\x83\x69\x81\x5b"};
const Text kTe = {"テ", "\x83\x65"};
const Text kTest = {"テスト", "\x83\x65\x83\x58\x83\x67"};
const Text kKeys = {"キー", "\x83\x4c\x81\x5b"};

struct Locale {
    const char* lang;
    bool is932;
};
const Locale kLocales[] = {{"C.UTF-8", false}, {"ja_JP.SJIS", true}};

ProcessResult RunIn(const Locale& locale,
                    const std::vector<std::string>& arguments,
                    const std::string& workingDirectory = "",
                    const std::string& program = QUILLON_EXE) {
    return RunInLocale(program, arguments, locale.lang, workingDirectory);
}

// The line of the report that starts with `start`, or "" when none does.
std::string LineStarting(const std::string& out, const std::string& start) {
    std::size_t at = out.rfind("\n" + start);
    if (at == std::string::npos) return "";
    ++at;
    return out.substr(at, out.find('\n', at) - at);
}

class CodePageEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        directory =
            fs::path(::testing::TempDir()) /
            (std::string("code_page_e2e_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        keys = Write("keys.txt", "Type\n");
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = (directory / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // A copy of the one-page fixture under `name` (bytes) in the folder.
    std::string Document(const std::string& name) {
        const fs::path path = directory / name;
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        return path.string();
    }
    // The fixture encrypted by qpdf with the given extra arguments.
    std::string Encrypted(const std::string& name,
                          const std::vector<std::string>& encrypt) {
        const std::string path = (directory / name).string();
        std::vector<std::string> arguments = encrypt;
        arguments.insert(arguments.end(), {"--", source, path});
        ProcessResult r = RunProcess(QPDF_PROGRAM, arguments);
        EXPECT_TRUE(r.status == 0 || r.status == 3) << r.err;  // 3: warnings
        return path;
    }

    const std::string source =
        std::string(QUILLON_FIXTURE_DIR) + "/bind-one-page.pdf";
    fs::path directory;
    std::string keys;
};

// R4 (AES-128) and R6 (AES-256) documents with a Japanese user and owner
// password open through -p on both kinds of system: the owner password
// gives full access (mode 2), the user password restricted access (1).
TEST_F(CodePageEndToEnd, JapanesePasswordsOpenR4AndR6) {
    const std::vector<std::string> owner = {kUserPassword.utf8,
                                            kOwnerPassword.utf8};
    const struct {
        const char* name;
        std::vector<std::string> encrypt;
    } documents[] = {
        {"r4.pdf",
         {"--allow-weak-crypto", "--encrypt", kUserPassword.utf8,
          kOwnerPassword.utf8, "128", "--use-aes=y"}},
        {"r6.pdf",
         {"--encrypt", kUserPassword.utf8, kOwnerPassword.utf8, "256"}},
    };
    for (const auto& d : documents) {
        const std::string path = Encrypted(d.name, d.encrypt);
        for (const Locale& locale : kLocales) {
            const struct {
                const Text& password;
                const char* mode;
            } cases[] = {{kUserPassword, "1"}, {kOwnerPassword, "2"}};
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(d.name) + " " + locale.lang + " " +
                             c.password.utf8);
                ProcessResult r = RunIn(
                    locale, {"-f=" + path, "-p=" + c.password.In(locale.is932),
                             "-k=" + keys});
                EXPECT_EQ(r.status, 0) << r.out;
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(LineStarting(r.out, " pcosmode="),
                          std::string(" pcosmode=<2:number>") + c.mode +
                              " (0x" + c.mode + ")");
            }
            // One byte short is the wrong password, not a near match.
            std::string wrong = kUserPassword.In(locale.is932);
            wrong.pop_back();
            ProcessResult r =
                RunIn(locale, {"-f=" + path, "-p=" + wrong, "-k=" + keys});
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.out.find("[1106] PDF_open_pdi_document: "),
                      std::string::npos)
                << r.out;
        }
    }
}

// An older document whose password was stored as the code page's own bytes
// (as a Japanese system typed it) still opens on a 932 system.
TEST_F(CodePageEndToEnd, PasswordStoredInCodePageBytesOpensOn932) {
    const std::string path =
        Encrypted("bytes.pdf", {"--allow-weak-crypto", "--password-mode=bytes",
                                "--encrypt", kUserPassword.cp932,
                                kOwnerPassword.cp932, "128", "--use-aes=y"});
    ProcessResult r =
        RunIn(kLocales[1],
              {"-f=" + path, "-p=" + kOwnerPassword.cp932, "-k=" + keys});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(LineStarting(r.out, " pcosmode="), " pcosmode=<2:number>2 (0x2)");
}

// A document and a key file whose names end in a Japanese character: each
// name reaches the file system whole and comes back unchanged in the
// report's file name and in the keys-loaded line.
TEST_F(CodePageEndToEnd, JapaneseDocumentAndKeyFileNames) {
    for (const Locale& locale : kLocales) {
        SCOPED_TRACE(locale.lang);
        const std::string document = Document(kTest.In(locale.is932));
        const std::string keyFile =
            Write(kKeys.In(locale.is932), "# keys\nType\nSubtype\n");
        ProcessResult r =
            RunIn(locale, {"-f=" + document, "-k=" + keyFile, "-d"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.err, "");
        const std::string loaded =
            locale.is932
                ? "2 \x8c\xc2\x82\xcc PDF \x83\x49\x83\x75\x83\x57"
                  "\x83\x46\x83\x4e\x83\x67\x83\x4c\x81\x5b\x82\xf0 '" +
                      keyFile +
                      "' \x82\xa9\x82\xe7\x83\x8d\x81\x5b\x83\x68\x82"
                      "\xb5\x82\xdc\x82\xb5\x82\xbd"
                : "2 個の PDF オブジェクトキーを '" + keyFile +
                      "' からロードしました";
        EXPECT_EQ(r.out.substr(Header(r.out).size(), loaded.size() + 1),
                  loaded + "\n");
        EXPECT_EQ(LineStarting(r.out, " filename="),
                  " filename=<4:string>" + document);
    }
}

// On a UTF-8 system a name that is not UTF-8 still names a file: it opens
// by its bytes, and the report marks the byte that does not read. A missing
// one is reported as a missing file, quoting the bytes given.
TEST_F(CodePageEndToEnd, NameThatIsNotUtf8OpensByItsBytes) {
    const std::string document = Document("caf\xe9.pdf");
    ProcessResult r = RunIn(kLocales[0], {document, "-k=" + keys});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(
        LineStarting(r.out, " filename="),
        " filename=<4:string>" + (directory / "caf\xef\xbf\xbd.pdf").string());

    const std::string missing = (directory / "gone\xff.pdf").string();
    r = RunIn(kLocales[0], {missing, "-k=" + keys});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[1101] PDF_open_pdi_document: Cannot open '" +
                         directory.string() + "/gone\\xff.pdf': "),
              std::string::npos)
        << r.out;

    // On a 932 system a name with a byte pair the code page does not
    // define opens by its bytes too.
    const std::string odd = Document("x\x82\x20.pdf");
    r = RunIn(kLocales[1], {odd, "-k=" + keys});
    EXPECT_EQ(r.status, 0) << r.out;
}

// Names of exactly 255 bytes that end in a multi-byte character are taken
// whole (a name the field would have cut by one byte names another file).
TEST_F(CodePageEndToEnd, NamesOfExactly255Bytes) {
    for (const Locale& locale : kLocales) {
        SCOPED_TRACE(locale.lang);
        const std::string& te = kTe.In(locale.is932);
        const std::string name = std::string(255 - te.size(), 'd') + te;
        const std::string keyName = std::string(255 - te.size(), 'k') + te;
        Document(name);
        Document(name.substr(0, name.size() - 1));  // the cut name's file
        Write(keyName, "Type\n");
        const std::string bare = std::string(251, 'b') + ".pdf";
        Document(bare);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-f=" + name, "-k=" + keyName, "-d"},
              std::vector<std::string>{bare, "-k=" + keyName}}) {
            ProcessResult r = RunIn(locale, arguments, directory.string());
            EXPECT_EQ(r.status, 0) << r.out;
            const std::string shown = arguments[0][0] == '-' ? name : bare;
            EXPECT_EQ(LineStarting(r.out, " filename="),
                      " filename=<4:string>" + shown);
        }
    }
}

// A value of 256 bytes or more is refused with the switch and the limit,
// before anything is read; nothing of the value is shown.
TEST_F(CodePageEndToEnd, LongerValuesAreRefused) {
    const Text tooLong = {" の値が長すぎます (256 バイト、上限 255 バイト)\r\n",
                          " \x82\xcc\x92\x6c\x82\xaa\x92\xb7\x82\xb7\x82\xac"
                          "\x82\xdc\x82\xb7 (256 \x83\x6f\x83\x43\x83\x67\x81"
                          "\x41\x8f\xe3\x8c\xc0 255 \x83\x6f\x83\x43\x83\x67)"
                          "\r\n"};
    const Text nameTooLong = {
        "文書名が長すぎます (256 バイト、上限 255 バイト)\r\n",
        "\x95\xb6\x8f\x91\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82"
        "\xb7 (256 \x83\x6f\x83\x43\x83\x67\x81\x41\x8f\xe3\x8c\xc0 255 \x83"
        "\x6f\x83\x43\x83\x67)\r\n"};
    const std::string value(256, 'v');
    const std::string document = Document("a.pdf");
    for (const Locale& locale : kLocales) {
        const struct {
            std::vector<std::string> arguments;
            std::string message;
        } cases[] = {
            {{"-f=" + value}, "-f" + tooLong.In(locale.is932)},
            {{document, "/p=" + value}, "/p" + tooLong.In(locale.is932)},
            {{document, "-k=" + value, "-k=" + keys},
             "-k" + tooLong.In(locale.is932)},
            {{std::string(252, 'n') + ".pdf"}, nameTooLong.In(locale.is932)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(locale.lang) + " " + c.arguments.back());
            ProcessResult r = RunIn(locale, c.arguments);
            EXPECT_EQ(r.out, Header(r.out));
            EXPECT_EQ(r.err, "ERROR: " + c.message);
            EXPECT_EQ(r.status, 64);
        }
    }
    // The usage switch still shows the usage text: nothing is opened.
    ProcessResult r = RunIn(kLocales[0], {"-f=" + value, "-?"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" Usage: "), std::string::npos);
}

// An executable whose folder does not fit its field cannot name its key
// list, log or resource folder: the run is refused, not sent to the
// working directory. One whose folder fits but whose default key file
// path does not runs when -k names the list.
TEST_F(CodePageEndToEnd, ExecutableFolderTooLong) {
    const auto deepFolder = [&](std::size_t length) {
        fs::path folder = directory;
        while (folder.string().size() + 101 < length)
            folder /= std::string(100, 'f');
        folder /= std::string(length - folder.string().size() - 1, 'g');
        fs::create_directories(folder);
        fs::copy_file(QUILLON_EXE, folder / "quillon");
        return folder;
    };
    const fs::path tooDeep = deepFolder(300);
    Write("keys-here.txt", "Type\n");
    ProcessResult r = RunIn(kLocales[0], {"-f=" + Document("a.pdf")},
                            directory.string(), (tooDeep / "quillon").string());
    EXPECT_EQ(r.out, Header(r.out));
    EXPECT_EQ(r.err,
              "ERROR: 実行ファイルのフォルダのパスが長すぎます (300 バイト、"
              "上限 255 バイト)\r\n");
    EXPECT_EQ(r.status, 255);

    const fs::path deep = deepFolder(250);
    const std::string program = (deep / "quillon").string();
    r = RunIn(kLocales[0], {"-f=" + Document("a.pdf")}, "", program);
    EXPECT_EQ(
        r.err,
        "ERROR: 実行ファイルの横の PDF オブジェクトキーファイルのパスが長す"
        "ぎます (262 バイト、上限 255 バイト)。-k= で指定してください\r\n");
    EXPECT_EQ(r.status, 255);
    r = RunIn(kLocales[0], {"-f=" + Document("a.pdf"), "-k=" + keys}, "",
              program);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace

namespace {

// The Unicode library is loaded only when text needs it. With a broken one
// first on the loader's path, a report in a UTF-8 locale whose messages
// and text are ASCII, Latin-1 or Japanese runs as always; a code page 932
// locale, which needs the library's converter, stops with what the loader
// said, exit code 127 and nothing on standard output.
TEST_F(CodePageEndToEnd, UnicodeLibraryLoadsOnlyWhenTextNeedsIt) {
    const fs::path broken = directory / "broken-library";
    fs::create_directories(broken);
    std::ofstream(broken / QUILLON_ICU_LIBRARY, std::ios::binary)
        << "not a library";
    const ProcessResult normal = RunInLocale(QUILLON_EXE, {source}, "C.UTF-8");
    ASSERT_EQ(normal.status, 0) << normal.err;

    struct Case {
        const char* lang;
        int status;
    };
    for (const Case& c : {Case{"C.UTF-8", 0}, Case{"ja_JP.SJIS", 127}}) {
        SCOPED_TRACE(c.lang);
        ProcessOptions options;
        options.env = {{"LC_ALL", ""},
                       {"LC_CTYPE", ""},
                       {"LANG", c.lang},
                       {"LD_LIBRARY_PATH", broken.string()}};
        const ProcessResult r = RunProcess(QUILLON_EXE, {source}, options);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out, normal.out);
            EXPECT_EQ(r.err, normal.err);
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(std::string("cannot load ") +
                                 QUILLON_ICU_LIBRARY),
                      std::string::npos)
                << r.err;
        }
    }
}

}  // namespace
