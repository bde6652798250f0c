#include "common/StoredFlag.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredFlag, OnlyTAndYInEitherCaseAreOn)
{
    const struct {
        QVariant value;
        bool on;
    } cases[] = {
        {QStringLiteral("T"), true},   {QStringLiteral("t"), true},   {QStringLiteral("Y"), true},
        {QStringLiteral("y"), true},   {QStringLiteral(" T "), true}, {QStringLiteral("F"), false},
        {QStringLiteral("N"), false},  {QStringLiteral(""), false},   {QStringLiteral("1"), false},
        {QStringLiteral("TY"), false}, {QStringLiteral("Yes"), false}, {QVariant(), false},
        {QVariant(QMetaType(QMetaType::QString)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(isFlagOn(c.value), c.on);
        EXPECT_EQ(isFlagOn(QStringView(c.value.toString())), c.on);
    }
}

} // namespace
