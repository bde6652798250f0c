#pragma once

#include <QStringList>

#include <functional>

class CachedDataSet;
class Database;

// The partners (BM_WLDW) of these codes, every column, in code order: the rows a typed partner
// text matched.
void loadPartnerMatches(Database &db, CachedDataSet &matches, const QStringList &codes);

// How the user left the list of matches, and the row the cursor was on then (-1: none).
struct MatchesOutcome {
    bool chosen = false;
    int cursorRow = -1;
};

// Several matches: the user picks one. Fewer than two rows show nothing and return false. Otherwise
// the rows show code, name, address, telephone and mobile only, `show` asks the user, and whatever
// the outcome the rows are reloaded on the partner of the cursor row, so they hold that one partner.
// True when the user cancelled; the rows still hold the partner the cursor was on, so a caller acts
// on the result, not on the rows.
bool showPartnerMatches(Database &db, CachedDataSet &matches,
                        const std::function<MatchesOutcome(CachedDataSet &)> &show);
