/*
 * Spells a money amount in capital numerals. The amount is rounded to cents, its whole yuan are
 * spelled digit by digit by integerWords against the unit table, and the cents follow as 角 and 分,
 * or 整 when there are none.
 */
#include "depotrix/shell/printing/AmountInWords.h"

#include <stdexcept>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// The unit of each integer digit, counted from the right: the last digit is 元, then 拾, 佰, 仟, 万...
const QString kUnits = QStringLiteral("万仟佰拾亿仟佰拾万仟佰拾元");

bool isGroupUnit(QChar unit)
{
    return unit == u'元' || unit == u'万' || unit == u'亿';
}

// Thirteen digits at most, one per unit. Zeros collapse: a run of zeros leaves a single 零, no 零
// stands before a group unit, and 元 right after 万 (or 万 right after 亿) is dropped. So "1001" gives
// 壹仟零壹元 and "100000" gives 壹拾万.
QString integerWords(const QString &digits)
{
    if (digits.size() > kUnits.size())
        throw std::out_of_range("amount too large for words");
    QString result;
    QString previous; // the digit character appended in the step before; empty when its 零 was dropped
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits.at(i).digitValue();
        const QChar unit = kUnits.at(kUnits.size() - digits.size() + i);
        QString digit(kDigits.at(d));
        if (d == 0 && (result.endsWith(u'零') || previous == QStringLiteral("零") || isGroupUnit(unit)))
            digit.clear();
        QString unitText(unit);
        if (d == 0 && !isGroupUnit(unit))
            unitText.clear();
        if (isGroupUnit(unit) && d == 0 && result.endsWith(u'零')) {
            result.chop(1);
            if ((unit == u'元' && result.endsWith(u'万')) || (unit == u'万' && result.endsWith(u'亿')))
                unitText.clear();
        }
        result += digit + unitText;
        previous = digit;
    }
    // A whole part of "0" leaves only 元, which is dropped so that 0.05 reads 零伍分.
    if (result.size() <= 1)
        result.clear();
    return result;
}

} // namespace

QString amountInWords(Decimal amount)
{
    const Decimal cents = amount.rounded(2);
    if (cents.isZero())
        return QStringLiteral("零元整");
    const QString sign = cents.isNegative() ? QStringLiteral("负") : QString();
    const Decimal value = cents.abs();
    const Decimal whole = value.truncatedTo(0);
    const int c = int(((value - whole) * Decimal(100)).truncated());

    QString text = integerWords(whole.toString());
    if (c == 0)
        text += u'整';
    else if (c < 10)
        text += QStringLiteral("零") + kDigits.at(c) + u'分';
    else {
        text += kDigits.at(c / 10) + QStringLiteral("角");
        if (c % 10 != 0)
            text += kDigits.at(c % 10) + QStringLiteral("分");
    }
    return sign + text;
}
