// Encrypted documents made with qpdf: passwords, the "encrypt" pseudo
// object, access mode, and decrypted stream data.
#include <gtest/gtest.h>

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

TEST(Encryption, EmptyUserPasswordOpensWithoutOne) {
    const std::string file = ScratchPath("enc-empty-user.pdf");
    MakeDocument(ScratchPath("plain-for-empty.pdf"), "q Q");
    ASSERT_EQ(std::system(("qpdf --encrypt '' owner 256 -- " +
                           ScratchPath("plain-for-empty.pdf") + " " + file)
                              .c_str()),
              0);
    Library lib;
    const int doc = lib.Open(file);
    EXPECT_EQ(lib.Number(doc, "encrypt/user"), 1);
    EXPECT_EQ(lib.Number(doc, "encrypt/master"), 0);
    // With the owner password, an R6 file shows whether it opens without.
    const int owner = lib.Open(file, "password=owner");
    EXPECT_EQ(lib.Number(owner, "encrypt/master"), 1);
    EXPECT_EQ(lib.Number(owner, "encrypt/user"), 1);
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
