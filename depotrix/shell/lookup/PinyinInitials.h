#pragma once

#include <QChar>
#include <QHash>
#include <QString>

#include <functional>

class Database;

// The initial of one character that the GB2312 rules do not cover, from the pinyin table GG_HZ;
// empty when there is none. The character is passed as text (it may be a surrogate pair).
using HzInitialLookup = std::function<QString(const QString &character)>;

// The initial letter of one GBK character given by its two bytes, or a null QChar when it has none.
// GB2312 level 1 is ordered by pinyin, so ranges decide; level 2 has a table; everything else (GBK
// extensions, symbols) goes to `lookup`.
QChar pinyinInitial(quint8 lead, quint8 trail, const HzInitialLookup &lookup = {});

// The initials of a name: ASCII passes unchanged (case kept), Chinese characters give their upper-case
// initial, characters without one give nothing.
QString pinyinInitials(const QString &text, const HzInitialLookup &lookup = {});

// GG_HZ of an account set, read once per character and remembered for the life of this object.
class PinyinTableLookup {
public:
    explicit PinyinTableLookup(Database &db) : m_db(db) {}
    QString operator()(const QString &character);
    HzInitialLookup function()
    {
        return [this](const QString &c) { return (*this)(c); };
    }

private:
    Database &m_db;
    QHash<QString, QString> m_cache;
};
