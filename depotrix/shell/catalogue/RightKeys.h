// The keys of the special rights (GG_QX.ZJF) as constants, written at build time from the special
// rights a new account set gets (catalogue/ShareDATA/GG_QX.csv):
//     rightkey::SEE_CB   the key of the right to see cost prices and amounts
// The right checks take their keys through them, so a misspelt key fails to compile; the right_keys
// check fails on a key written as text.
#pragma once

#include <depotrix_right_keys.h>
