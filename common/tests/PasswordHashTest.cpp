/*
 * Checks password hashing: new hashes are salted and carry a marker with their iteration count. A
 * check reports whether a typed password matches and whether the stored value should be rehashed,
 * and plain stored values still match exactly. A scoped helper changes the iteration count for the
 * hashes a test makes and then restores it.
 */
#include "common/PasswordHash.h"

#include <gtest/gtest.h>

TEST(PasswordHash, HashVerifiesOnlyTheSamePasswordAndIsSalted)
{
    const QString first = hashPassword(QStringLiteral("密码806"));
    const QString second = hashPassword(QStringLiteral("密码806"));
    EXPECT_TRUE(isPasswordHash(first));
    // Two hashes of one password differ, as each is salted.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(QStringLiteral("806")));
    EXPECT_TRUE(checkPassword(first, QStringLiteral("密码806")).matches);
    EXPECT_FALSE(checkPassword(first, QStringLiteral("密码807")).matches);
    EXPECT_FALSE(checkPassword(first, QString()).matches);
    EXPECT_FALSE(checkPassword(first, QStringLiteral("密码806")).needsUpgrade);
}

TEST(PasswordHash, PlainStoredValueMatchesExactlyAndAsksForUpgrade)
{
    const PasswordCheck plain = checkPassword(QStringLiteral("abc"), QStringLiteral("abc"));
    EXPECT_TRUE(plain.matches);
    EXPECT_TRUE(plain.needsUpgrade);
    EXPECT_FALSE(checkPassword(QStringLiteral("abc"), QStringLiteral("ABC")).matches);
    EXPECT_TRUE(checkPassword(QString(), QString()).matches);
    // Text shaped like a hash marker is not compared as plain text, so even typing it back does
    // not match.
    EXPECT_FALSE(checkPassword(QStringLiteral("$pbkdf2-sha256$x$y"), QStringLiteral("$pbkdf2-sha256$x$y")).matches);
}

namespace {

// Sets the iterations of new hashes for one scope.
class IterationsForTest {
public:
    explicit IterationsForTest(int iterations) : m_previous(passwordHashIterations())
    {
        setPasswordHashIterations(iterations);
    }
    // Restores the count when the scope ends, so later hashes use the program's count again.
    ~IterationsForTest() { setPasswordHashIterations(m_previous); }

private:
    int m_previous;
};

QString hashWith(int iterations, const QString &plain)
{
    const IterationsForTest scope(iterations);
    return hashPassword(plain);
}

} // namespace

TEST(PasswordHash, TheProgramHashesWithTheCurrentGuidance)
{
    // One hash at the full count (most of a second), to see the count reach the marker.
    EXPECT_TRUE(
        hashWith(kPasswordHashIterations, QStringLiteral("x")).startsWith(QStringLiteral("$pbkdf2-sha256$600000$")));
}

TEST(PasswordHash, TheMarkerCarriesTheCountAndFewerIterationsAskForARehash)
{
    const int current = passwordHashIterations();
    // With a current count of 1000, for example, this hash would carry the marker
    // $pbkdf2-sha256$500$.
    const QString older = hashWith(current / 2, QStringLiteral("pw"));
    EXPECT_TRUE(older.startsWith(QStringLiteral("$pbkdf2-sha256$%1$").arg(current / 2))) << older.toStdString();

    struct Case {
        QString stored;
        const char *typed;
        bool matches;
        bool needsUpgrade;
    } cases[] = {
        {older, "pw", true, true},
        {older, "PW", false, false},
        {hashPassword(QStringLiteral("pw")), "pw", true, false},
        {hashWith(current * 2, QStringLiteral("pw")), "pw", true, false},
    };
    // A wrong password on the older hash asks for no rehash. A hash with twice the count asks for
    // none either; only the halved count does.
    for (const Case &c : cases) {
        const PasswordCheck verdict = checkPassword(c.stored, QString::fromLatin1(c.typed));
        EXPECT_EQ(verdict.matches, c.matches) << c.stored.toStdString() << ' ' << c.typed;
        EXPECT_EQ(verdict.needsUpgrade, c.needsUpgrade) << c.stored.toStdString() << ' ' << c.typed;
    }
}
