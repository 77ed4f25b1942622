/*
 * Checks that KalException owns its message: the plain constructor and both copy operations keep
 * separate storage, a null message stays null, and the formatted constructor writes printf-style
 * text with detail 0. A thrown exception is caught through its KalObject base and recovered by
 * dynamic_cast.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kal_exception.h"

namespace {

TEST(KalException, PlainConstructorKeepsAnOwnCopy) {
    char text[] = "abc";
    KalException e(-1, text, -1);
    // Changing the caller's text afterwards shows that the message is not a borrowed pointer.
    text[0] = 'X';
    EXPECT_STREQ(e.Message(), "abc");
    EXPECT_EQ(e.Code(), -1);
    EXPECT_EQ(e.Detail(), -1);

    KalException none(7, nullptr, 3);
    EXPECT_EQ(none.Message(), nullptr);
    EXPECT_EQ(none.Code(), 7);
    EXPECT_EQ(none.Detail(), 3);
}

TEST(KalException, FormattedConstructor) {
    KalException e(-1, 512, "key file '%s' cannot be opened", "/a/b.txt");
    EXPECT_STREQ(e.Message(), "key file '/a/b.txt' cannot be opened");
    EXPECT_EQ(e.Code(), -1);
    EXPECT_EQ(e.Detail(), 0);

    KalException none(-1, 512, nullptr);
    EXPECT_EQ(none.Message(), nullptr);
    EXPECT_EQ(none.Detail(), 0);
}

TEST(KalException, FormattedTextIsCutAtTheScratchBuffer) {
    // sizeHint 4 gives a scratch buffer of 10 bytes: 9 characters and NUL.
    const std::string longArgument(5000, 'q');
    KalException e(1, 4, "%s", longArgument.c_str());
    EXPECT_EQ(std::string(e.Message()), std::string(9, 'q'));
}

TEST(KalException, CopiesOwnTheirMessage) {
    auto source = std::make_unique<KalException>(5, "boom", 6);
    KalException copy(*source);
    // A different address, and a message still readable after the source is destroyed, show that
    // the copy holds its own text.
    EXPECT_NE(copy.Message(), source->Message());
    source.reset();
    EXPECT_STREQ(copy.Message(), "boom");
    EXPECT_EQ(copy.Code(), 5);
    EXPECT_EQ(copy.Detail(), 6);

    KalException nullCopy(KalException(1, nullptr, 2));
    EXPECT_EQ(nullCopy.Message(), nullptr);

    KalException assigned(0, "old", 0);
    assigned = copy;
    EXPECT_STREQ(assigned.Message(), "boom");
    EXPECT_NE(assigned.Message(), copy.Message());
}

TEST(KalException, ThrownByValueCaughtAsFoundationObject) {
    try {
        throw KalException(-1, "x", 0);
    } catch (KalObject& caught) {
        // The handler names only the base type, so the dynamic type must survive being thrown by
        // value.
        auto* e = dynamic_cast<KalException*>(&caught);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->Message(), "x");
    }
}

}  // namespace
