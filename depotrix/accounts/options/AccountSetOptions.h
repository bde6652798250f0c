#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

#include <QString>

#include <array>

class Database;
class IniFile;
class MessageSink;
struct InstallationSettings;

// The "常规" page: company data, the negative-stock rule, the goods term (GG_XTBL) and the captions of
// the four goods attributes (GG_SX).
struct GeneralOptions {
    QString fullName;                         // DWMC
    QString shortName;                        // DWJC
    QString address;                          // DZ
    QString phone;                            // DH
    bool allowNegativeStock = false;          // ALLOW_FKC
    QString goodsWord;                        // GOODS_NAME
    std::array<QString, 4> attributeCaptions; // SX01..SX04
};

// The settings of this installation kept in Default.ini beside the account-set options.
struct InstallationOptions {
    int pictureStorage = 0;          // [Public] FS: 0 in the database, 1 as files
    QString barcodeLibrary;          // [Public] CodeBarStorage
    QString inputMethod;             // [Public] SRF: kept as text, it has no effect here
    bool accumulateSameGoods = true; // [CKD] LJ: what the stock-out form assumes when the key is missing

    static InstallationOptions load(const IniFile &settings, const InstallationSettings &state);
    void save(IniFile &settings) const;
};

// The goods terms offered in the options dialog.
QStringList goodsWordChoices();

// The options dialog's data of one account set. The decimals (GG_TB_XS) and user fields (GG_ZD) are
// cached datasets the dialog's grids edit; rows are neither added nor deleted.
class AccountSetOptions {
public:
    explicit AccountSetOptions(MessageSink &messages);

    void load(Database &db);

    GeneralOptions general;
    CachedDataSet &decimals() { return m_decimals; }
    CachedDataSet &userFields() { return m_userFields; }

    // Why the user fields cannot be saved (an invalid width or decimals), empty when they can.
    QString userFieldProblem() const;
    // Writes GG_XTBL, GG_TB_XS, GG_ZD and GG_SX in one transaction, each over the rows as they were
    // read: one another administrator saved since refuses the save, and so does a set without its
    // GG_XTBL row (never written anew: it holds the administrator's password). Throws DbError;
    // nothing is written then.
    void save(Database &db);

private:
    void watchTypeChanges();

    CachedDataSet m_decimals;
    CachedDataSet m_userFields;
    // GG_XTBL's and GG_SX's rows as read or last written; empty when the table had no row.
    QVariantList m_storedSystem;
    QVariantList m_storedCaptions;
    MessageSink &m_messages;
};

// The decimals typed into "保留小数位位数": empty is null, an integer 0..4 is stored; anything else
// is refused with a message.
std::optional<QVariant> decimalsEntry(const QString &text, const QString &caption, MessageSink &messages);
