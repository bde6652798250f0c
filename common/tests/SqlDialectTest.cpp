/*
 * Checks that isPlainIdentifier accepts only text that is entirely one name: a letter or
 * underscore, then letters, digits or underscores, at most 63 characters in all, with no quotes,
 * spaces or line breaks anywhere.
 */
#include "common/SqlDialect.h"

#include <gtest/gtest.h>

namespace {

struct IdentifierCase {
    const char *name;
    bool plain;
};

// Lets gtest print a failing case, writing line breaks as \n and \r so they can be seen.
void PrintTo(const IdentifierCase &c, std::ostream *os)
{
    *os << '"';
    for (const char *p = c.name; *p; ++p)
        *os << (*p == '\n' ? "\\n" : *p == '\r' ? "\\r" : std::string(1, *p));
    *os << '"';
}

class PlainIdentifier : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(PlainIdentifier, WholeTextMustBeOneName)
{
    const IdentifierCase &c = GetParam();
    // The Latin-1 conversion turns each byte of the case into one character, so the 63- and
    // 64-character lengths hold.
    EXPECT_EQ(SqlDialect::isPlainIdentifier(QString::fromLatin1(c.name)), c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainIdentifier,
    ::testing::Values(IdentifierCase{"GG_ZT", true}, IdentifierCase{"_x", true}, IdentifierCase{"a1", true},
                      IdentifierCase{"BM_SP2", true},
                      // 63 characters are allowed, 64 are not.
                      IdentifierCase{"A12345678901234567890123456789012345678901234567890123456789012", true},
                      IdentifierCase{"A123456789012345678901234567890123456789012345678901234567890123", false},
                      IdentifierCase{"", false}, IdentifierCase{"1A", false}, IdentifierCase{"GG ZT", false},
                      IdentifierCase{"GG-ZT", false}, IdentifierCase{"\"GG_ZT\"", false},
                      IdentifierCase{"GG_ZT;", false},
                      // A line break before or after the name is no part of a name.
                      IdentifierCase{"GG_ZT\n", false}, IdentifierCase{"\nGG_ZT", false},
                      IdentifierCase{"GG_ZT\r\n", false}, IdentifierCase{"GG_ZT\nDROP", false},
                      IdentifierCase{" GG_ZT", false}, IdentifierCase{"GG_ZT ", false}));

} // namespace
