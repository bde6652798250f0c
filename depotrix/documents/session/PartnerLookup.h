#pragma once

#include <QList>
#include <QString>

class Database;

// A trading partner as a document header takes it over (BM_WLDW).
struct PartnerRow {
    QString code; // BM
    QString name; // MC
};

enum class PartnerMatch {
    Code,                // a code picked from a list: BM only
    CodeInitialsOrPhone, // typed: BM, or a part of the pinyin initials JP, the phone DH or the mobile SJ
};

// Enabled partners matching `text` (trimmed; letter case ignored), in code order.
QList<PartnerRow> findEnabledPartners(Database &db, const QString &text, PartnerMatch match);

// Partners, disabled ones too, whose code is `text` or whose pinyin initials JP contain it (trimmed;
// letter case ignored), in code order: a stock-out's customer typed into its header.
QList<PartnerRow> findPartnersByCodeOrInitials(Database &db, const QString &text);
