/*
 * Reads, checks and formats the number texts users type into decimal fields, which are limited to
 * 12 significant digits. checkNumericTextFor classifies a text against a scale, and
 * numericTextMessage words a refusal. checkNumericText passes that wording to the MessageSink as a
 * warning, and setNumericText turns an accepted text into the value to store.
 */
#include "depotrix/shell/values/NumericText.h"

#include "common/MessageSink.h"

namespace {

constexpr int kSignificantDigits = 12;

// Computes 10 to the power by repeated multiplication; an exponent of 0 or below gives 1.
Decimal powerOfTen(int exponent)
{
    Decimal result(1);
    for (int i = 0; i < exponent; ++i)
        result *= Decimal(10);
    return result;
}

} // namespace

bool isNumber(const QString &text)
{
    return Decimal::isNumberText(text);
}

std::optional<Decimal> parseNumber(const QString &text)
{
    return Decimal::parse(text);
}

bool isDecimalText(const QString &text)
{
    // The length limit counts every character, the sign and the point included: "12345678901.5"
    // has 13 characters and fails.
    return text.contains(u'.') && text.size() <= kSignificantDigits && isNumber(text);
}

bool isPlusNumberText(const QString &text)
{
    if (!text.startsWith(u'+'))
        return false;
    const QString rest = text.mid(1);
    return rest.size() <= kSignificantDigits && isNumber(rest);
}

int toIntOrZero(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are ignored, while a text such as "12a" or one that overflows an int
    // gives 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString formatNumber(int decimals, bool force, Decimal value)
{
    if (value.isZero() && !force)
        return QString();
    return value.toString(decimals);
}

NumericTextCheck checkNumericTextFor(const QString &text, int scale)
{
    if (text.isEmpty())
        return NumericTextCheck::Empty;
    if (!isNumber(text))
        return NumericTextCheck::NotNumber;
    const std::optional<Decimal> value = Decimal::parse(text);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype wholeChars = point < 0 ? text.size() : point;
    const qsizetype fractionChars = point < 0 ? 0 : text.size() - point - 1;
    // With scale 2, 10 whole digits remain: "1234567890.12" passes, "12345678901" does not.
    const int wholeDigits = kSignificantDigits - scale;
    // Besides the typed characters the value itself must fit the column, or "1e15" and "1e-5" would
    // slip through.
    if (fractionChars > scale || (value && *value != value->rounded(scale)))
        return NumericTextCheck::FractionTooLong;
    // A number text that Decimal cannot hold is reported as too long in its integer part.
    if (wholeChars > wholeDigits || !value || value->abs() >= powerOfTen(wholeDigits))
        return NumericTextCheck::IntegerPartTooLong;
    return NumericTextCheck::Valid;
}

QString numericTextMessage(NumericTextCheck check, const QString &caption, const QString &text)
{
    switch (check) {
    case NumericTextCheck::NotNumber:
        return QStringLiteral("[%1]的值[%2]不是合法的数字！").arg(caption, text);
    case NumericTextCheck::IntegerPartTooLong:
        return QStringLiteral("对于[%1]的值[%2],其整数部分超出允许范围！").arg(caption, text);
    case NumericTextCheck::FractionTooLong:
        return QStringLiteral("对于[%1]的值[%2],其小数部分超出允许范围！").arg(caption, text);
    case NumericTextCheck::Empty:
    case NumericTextCheck::Valid:
        break;
    }
    return QString();
}

bool checkNumericText(const QString &text, int scale, const QString &caption, MessageSink &messages)
{
    const NumericTextCheck check = checkNumericTextFor(text, scale);
    if (check == NumericTextCheck::Empty || check == NumericTextCheck::Valid)
        return false;
    messages.warn(numericTextMessage(check, caption, text)); // a refusal
    return true;
}

std::optional<QVariant> setNumericText(const QString &text, int scale, const QString &caption, MessageSink &messages)
{
    if (checkNumericText(text, scale, caption, messages))
        return std::nullopt;
    // An empty text stores null, which clears the field.
    if (text.isEmpty())
        return QVariant();
    // parseNumber yields a value here, because a text it cannot read was already refused above as
    // IntegerPartTooLong.
    return QVariant::fromValue(*parseNumber(text));
}
