#pragma once

#include <QString>

// True when `text` is an IPv4 or IPv6 address and nothing besides: an answer of the IP service decides
// where clients connect, so a proxy's error page or any other text must never pass for one.
bool isIpAddressText(const QString &text);
