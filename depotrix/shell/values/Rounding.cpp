/*
 * Rounds values to a given number of decimals and returns 0 when the rounded value's text is too
 * long to store. With a caption, the user is told which field was refused and with what value.
 */
#include "depotrix/shell/values/Rounding.h"

#include "common/MessageSink.h"

namespace {

void tellOutOfRange(const QString &caption, Decimal value, MessageSink &messages)
{
    messages.warn(QStringLiteral("[%1]的值[%2]超出允许范围！").arg(caption, value.toString())); // a refusal
}

} // namespace

bool fitsStoredRange(Decimal value)
{
    const QString text = value.toString();
    // Character counts of the shortest text: "123456789.12" has 12 and fits, "1234567890" has 10
    // and fits, but "-1234567890" has 11 without a point and is refused.
    return text.contains(u'.') ? text.size() <= 12 : text.size() <= 10;
}

Decimal roundToDecimals(int places, const QString &caption, Decimal value, MessageSink &messages)
{
    const Decimal result = value.rounded(places);
    if (fitsStoredRange(result))
        return result;
    // The range test runs on the rounded value, so rounding up can push a value out of range; an
    // empty caption gives the 0 silently.
    if (!caption.isEmpty())
        tellOutOfRange(caption, result, messages);
    return Decimal();
}

Decimal roundToDecimals(int places, Decimal value)
{
    const Decimal result = value.rounded(places);
    return fitsStoredRange(result) ? result : Decimal();
}

Decimal roundAmount(const QString &caption, Decimal value, MessageSink &messages)
{
    const Decimal result = value.rounded(2);
    if (fitsStoredRange(result))
        return result;
    tellOutOfRange(caption, result, messages);
    return Decimal();
}
