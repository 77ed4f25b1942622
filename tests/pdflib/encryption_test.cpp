// Encrypted documents made with qpdf: passwords, the "encrypt" pseudo
// object, access mode, and decrypted stream data.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <cstdlib>

#include "test_documents.h"

namespace pdflibtest {
namespace {

struct EncryptCase {
    const char* revision;
    int algorithm;
    const char* description;
    int keylen;
    bool noprint, nohiresprint, nocopy, noassemble, plainmetadata;
};

TEST(Encryption, TheEncryptPseudoObject) {
    const EncryptCase cases[] = {
        {"R2", 1, "RC4 40-bit", 40, true, true, false, false, false},
        {"R3", 2, "RC4 128-bit", 128, false, true, true, false, false},
        {"R4", 3, "AES-128", 128, false, false, false, false, true},
        {"R6", 4, "AES-256", 256, false, false, false, true, false},
    };
    for (const EncryptCase& c : cases) {
        const std::string file =
            MakeDocument(ScratchPath(std::string("enc-") + c.revision + ".pdf"),
                         "BT (secret) Tj ET", c.revision);
        Library lib;
        const int user = lib.Open(file, "password=user");
        const int owner = lib.Open(file, "password={owner}");
        SCOPED_TRACE(c.revision);
        EXPECT_EQ(lib.Number(user, "encrypt/algorithm"), c.algorithm);
        EXPECT_EQ(lib.String(user, "encrypt/description"), c.description);
        EXPECT_EQ(lib.Number(user, "encrypt/keylen"), c.keylen);
        EXPECT_EQ(lib.Number(user, "encrypt/noprint"), c.noprint);
        EXPECT_EQ(lib.Number(user, "encrypt/nohiresprint"), c.nohiresprint);
        EXPECT_EQ(lib.Number(user, "encrypt/nocopy"), c.nocopy);
        EXPECT_EQ(lib.Number(user, "encrypt/noassemble"), c.noassemble);
        EXPECT_EQ(lib.Number(user, "encrypt/plainmetadata"), c.plainmetadata);
        EXPECT_EQ(lib.Number(user, "encrypt/master"), 0);
        EXPECT_EQ(lib.Number(user, "encrypt/user"), 1);
        EXPECT_EQ(lib.String(user, "pcosmodename"), "restricted");
        EXPECT_EQ(lib.Number(user, "pcosmode"), 1);
        EXPECT_EQ(lib.Number(owner, "encrypt/master"), 1);
        EXPECT_EQ(lib.Number(owner, "encrypt/user"), 0);
        EXPECT_EQ(lib.String(owner, "pcosmodename"), "full");
        EXPECT_EQ(lib.Stream(user, "pages[0]/Contents"), "BT (secret) Tj ET");
        EXPECT_EQ(lib.Stream(owner, "pages[0]/Contents"), "BT (secret) Tj ET");
        EXPECT_EQ(lib.Type(user, "/Encrypt"), 6);
    }
}

TEST(Encryption, NotEncrypted) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-basic.pdf"));
    EXPECT_EQ(lib.Number(doc, "encrypt/algorithm"), 0);
    EXPECT_EQ(lib.String(doc, "encrypt/description"), "none");
    EXPECT_EQ(lib.Number(doc, "encrypt/keylen"), 0);
    EXPECT_EQ(lib.Number(doc, "encrypt/master"), 1);
    EXPECT_EQ(lib.Number(doc, "encrypt/user"), 1);
    EXPECT_EQ(lib.Number(doc, "encrypt/noprint"), 0);
    EXPECT_EQ(lib.Number(doc, "length:encrypt"), 14);
    EXPECT_EQ(lib.Type(doc, "/Encrypt"), 0);
}

// What qpdf itself says of a file opened with `password`: which of the two
// passwords matched.
struct Matched {
    bool user, owner;
};
Matched QpdfMatched(const std::string& file, const std::string& password) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str(), password.c_str());
    return {pdf.userPasswordMatched(), pdf.ownerPasswordMatched()};
}

// An empty user password, or an empty owner password only (qpdf makes the
// latter for R6 alone: for R2-R4 it takes the user password as the owner
// password when none is given). `user`: opened with the user password, or
// the user password is empty; an empty owner password is neither.
TEST(Encryption, EmptyPasswordsAreToldApart) {
#ifdef _WIN32
    GTEST_SKIP() << "the qpdf program that makes the documents is Linux's";
#endif
    struct Case {
        const char* user;
        const char* owner;
        const char* bits;
        const char* password;  // what the document is opened with
        bool master, userAccess;
    } cases[] = {
        {"", "owner", "128 --use-aes=y", "", false, true},
        {"", "owner", "128 --use-aes=y", "owner", true, true},
        {"", "owner", "256", "", false, true},
        {"", "owner", "256", "owner", true, true},
        {"user", "", "256 --allow-insecure", "", true, false},
        {"user", "", "256 --allow-insecure", "user", false, true},
    };
    MakeDocument(ScratchPath("plain-for-empty.pdf"), "q Q");
    int n = 0;
    for (const Case& c : cases) {
        const std::string file =
            ScratchPath("enc-empty-" + std::to_string(n++) + ".pdf");
        ASSERT_EQ(std::system(("qpdf --allow-weak-crypto --encrypt '" +
                               std::string(c.user) + "' '" + c.owner + "' " +
                               c.bits + " -- " +
                               ScratchPath("plain-for-empty.pdf") + " " + file)
                                  .c_str()),
                  0);
        SCOPED_TRACE(file + " opened with '" + c.password + "'");
        Library lib;
        const int doc =
            lib.Open(file, std::string("password={") + c.password + "}");
        EXPECT_EQ(lib.Number(doc, "encrypt/master"), c.master);
        EXPECT_EQ(lib.Number(doc, "encrypt/user"), c.userAccess);
        const Matched qpdf = QpdfMatched(file, c.password);
        EXPECT_EQ(qpdf.owner, c.master);
        EXPECT_EQ(qpdf.user || QpdfMatched(file, "").user, c.userAccess);
    }
}

// An RC4 dictionary whose /Length is misspelt: qpdf decrypts with a
// 128-bit key (R3), and that is the length told.
TEST(Encryption, KeyLengthIsTheOneThatDecrypts) {
    const std::string file = MakeDocument(ScratchPath("enc-no-length.pdf"),
                                          "BT (secret) Tj ET", "R3");
    std::string bytes = ReadFile(file);
    const std::size_t at = bytes.find("/Length 128");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 7, "/Lenxxx");
    WriteFile(file, bytes);
    Library lib;
    const int doc = lib.Open(file, "password=user");
    EXPECT_EQ(lib.Number(doc, "encrypt/keylen"), 128);
    EXPECT_EQ(lib.String(doc, "encrypt/description"), "RC4 128-bit");
    EXPECT_EQ(lib.Number(doc, "encrypt/algorithm"), 2);
    EXPECT_EQ(lib.Stream(doc, "pages[0]/Contents"), "BT (secret) Tj ET");
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    qpdf.processFile(file.c_str(), "user");
    EXPECT_EQ(qpdf.getEncryptionKey().size() * 8, 128u);
}

TEST(Encryption, NonAsciiPasswords) {
    // R6 passwords are UTF-8; R2-R4 ones PDFDocEncoding, which a UTF-8
    // password given by the caller must be converted into.
    for (const char* revision : {"R6", "R4"}) {
        const std::string file = MakeDocument(
            ScratchPath(std::string("enc-unicode-") + revision + ".pdf"), "q Q",
            revision, "\xc3\xa9t\xc3\xa9");
        Library lib;
        EXPECT_GE(lib.Open(file, "password={\xc3\xa9t\xc3\xa9}"), 0)
            << revision;
    }
}

TEST(Encryption, WrongPasswordMessagesNeverShowThePassword) {
    const std::string file =
        MakeDocument(ScratchPath("enc-msg.pdf"), "q Q", "R4");
    Library lib;
    PDF_set_option(lib, "errorpolicy=return");
    EXPECT_EQ(lib.Open(file, "password={t0pS3cret}"), -1);
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_PASSWORD_WRONG);
    EXPECT_EQ(std::string(PDF_get_errmsg(lib)).find("t0pS3cret"),
              std::string::npos);
}

}  // namespace
}  // namespace pdflibtest
