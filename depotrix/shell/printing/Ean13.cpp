/*
 * Completes or checks the thirteen digits, then encodes them into the 95-module string: start
 * guard 101, six left digits of 7 modules each, centre guard 01010, six right digits, and end
 * guard 101 (3 + 42 + 5 + 42 + 3). The first digit draws no bars of its own; through kParity it
 * only picks which left digits use even parity.
 */
#include "depotrix/shell/printing/Ean13.h"

namespace {

// Left-hand odd-parity (A) codes; even parity (B) is the reversed complement and right-hand (C)
// codes are the complement.
const char *const kCodesA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                 "0110001", "0101111", "0111011", "0110111", "0001011"};
// Which left-hand digits use even parity, chosen by the first digit.
const char *const kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

QString complement(const QString &bits)
{
    QString result = bits;
    for (QChar &c : result)
        c = c == u'1' ? u'0' : u'1';
    return result;
}

bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

int ean13CheckDigit(QStringView twelveDigits)
{
    int sum = 0;
    // Weights 1 and 3 alternate from the left. For 123456789012 the sum is 92, so the check digit
    // is 8; the outer % 10 turns a sum ending in 0 into 0 rather than 10.
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

std::optional<QString> ean13Digits(const QString &code)
{
    const QString digits = code.trimmed();
    if (!allDigits(digits))
        return std::nullopt;
    if (digits.size() == 12)
        return digits + QString::number(ean13CheckDigit(digits));
    if (digits.size() == 13 && ean13CheckDigit(QStringView(digits).left(12)) == digits.at(12).digitValue())
        return digits;
    return std::nullopt;
}

std::optional<QString> ean13Modules(const QString &code)
{
    const std::optional<QString> digits = ean13Digits(code);
    if (!digits)
        return std::nullopt;
    const char *parity = kParity[digits->at(0).digitValue()];
    QString modules = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const QString a = QString::fromLatin1(kCodesA[digits->at(i).digitValue()]);
        if (parity[i - 1] == 'A') {
            modules += a;
        } else {
            // Even parity for 0: "0001101" complemented is "1110010", and reversed it is
            // "0100111".
            QString b = complement(a);
            std::reverse(b.begin(), b.end());
            modules += b;
        }
    }
    modules += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        modules += complement(QString::fromLatin1(kCodesA[digits->at(i).digitValue()]));
    modules += QStringLiteral("101");
    return modules;
}
