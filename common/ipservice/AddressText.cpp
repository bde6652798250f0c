/*
 * Checks the text with QHostAddress's parser; an empty text never passes.
 */
#include "common/ipservice/AddressText.h"

#include <QHostAddress>

bool isIpAddressText(const QString &text)
{
    return !text.isEmpty() && !QHostAddress(text).isNull();
}
