#include "depotrix/shell/values/RoundedQuotient.h"

Decimal roundedQuotient(Decimal dividend, Decimal divisor, int places)
{
    if (places >= Decimal::kScaleDigits)
        return dividend / divisor; // rounded once to six places already
    // Cut toward zero one place further, the quotient keeps the digit that decides the rounding: the
    // exact value is at least half a step away from the cut one exactly when that digit is 5 or more.
    return dividend.dividedTruncated(divisor, places + 1).rounded(places);
}
