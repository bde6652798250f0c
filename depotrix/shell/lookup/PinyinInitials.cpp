/*
 * Turns Chinese text into pinyin initials by encoding each non-ASCII character as GBK and
 * classifying its two bytes. pinyinInitials walks the text, joins surrogate pairs and hands
 * two-byte codes to pinyinInitial. pinyinInitial decides by the level 1 code ranges or the level 2
 * table, and sends anything else to the caller's HzInitialLookup. PinyinTableLookup is one such
 * lookup, backed by GG_HZ and a cache kept for the life of the object.
 */
#include "depotrix/shell/lookup/PinyinInitials.h"

#include "depotrix/shell/lookup/PinyinLevel2Table.h"

#include "common/Database.h"

#include <QTextCodec>

#include <array>

namespace {

// One letter's run of level 1 codes, both ends inclusive, written as lead byte times 256 plus
// trail byte.
struct LetterRange {
    char letter;
    quint16 first;
    quint16 last;
};

// GB2312 level 1 (lead bytes 0xB0..0xD7) is sorted by pinyin; each letter owns one run of codes.
constexpr std::array<LetterRange, 23> kLevel1Ranges = {{
    {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9}, {'E', 0xB6EA, 0xB7A1},
    {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6}, {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB},
    {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2}, {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9},
    {'Q', 0xC6DA, 0xC8BA}, {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
    {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7FE},
}};

// 参 is read "shen" as well as "can"; the "S" reading is the one users type.
constexpr quint16 kShenException = 0xB2CE;

QChar level1Letter(quint16 code)
{
    // Checked before the ranges because this code lies inside the run of another letter.
    if (code == kShenException)
        return QLatin1Char('S');
    // The first range that holds the code wins; a code in no range gives a null QChar.
    for (const LetterRange &range : kLevel1Ranges)
        if (code >= range.first && code <= range.last)
            return QLatin1Char(range.letter);
    return {};
}

bool isStandardTrail(quint8 trail)
{
    return trail >= 0xA1 && trail <= 0xFE;
}

QTextCodec *gbk()
{
    // Looked up once, on first use, and shared by every later call.
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec;
}

QChar fromLookup(const QString &character, const HzInitialLookup &lookup)
{
    // A default-constructed lookup or empty text gives a null QChar without calling anything.
    if (!lookup || character.isEmpty())
        return {};
    const QString initial = lookup(character);
    // Only the first character of the answer counts; an empty answer means no initial.
    return initial.isEmpty() ? QChar() : initial.at(0);
}

} // namespace

QChar pinyinInitial(quint8 lead, quint8 trail, const HzInitialLookup &lookup)
{
    if (lead >= 0xB0 && lead <= 0xD7) {
        if (isStandardTrail(trail))
            return level1Letter(quint16(lead << 8 | trail));
        // The GBK extension puts further characters in these rows with trail bytes below 0xA1; their
        // letter is only certain where the whole row belongs to one letter.
        const QChar rowStart = level1Letter(quint16(lead << 8 | 0xA1));
        const QChar rowEnd = level1Letter(quint16(lead << 8 | 0xFE));
        return rowStart == rowEnd ? rowStart : QChar();
    }
    if (lead >= 0xD8 && lead <= 0xF7) {
        if (!isStandardTrail(trail))
            return {};
        // Rows are counted from the first level 2 lead byte and columns from the first standard
        // trail byte.
        return QLatin1Char(kPinyinLevel2Table[lead - 0xD8][trail - 0xA1]);
    }
    // Bytes outside both levels are turned back into the character, because the lookup works on
    // text.
    const char bytes[2] = {char(lead), char(trail)};
    return fromLookup(gbk()->toUnicode(bytes, 2), lookup);
}

QString pinyinInitials(const QString &text, const HzInitialLookup &lookup)
{
    QString initials;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // ASCII is kept as it is, including digits, spaces and letter case.
        if (c.unicode() < 0x80) {
            initials += c;
            continue;
        }
        QString character(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            character += text.at(++i);

        // ConvertInvalidToNull counts characters that GBK cannot hold in invalidChars, so the test
        // below can tell them apart from real two-byte codes.
        QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
        const QByteArray bytes = gbk()->fromUnicode(character.constData(), int(character.size()), &state);
        QChar letter;
        // A failed encoding, or one that is not exactly two bytes long, skips the byte rules.
        if (state.invalidChars == 0 && bytes.size() == 2)
            letter = pinyinInitial(quint8(bytes.at(0)), quint8(bytes.at(1)), lookup);
        else
            // Not a GBK character: only the pinyin table can know it.
            letter = fromLookup(character, lookup);
        // A character with no initial adds nothing, so the result can be shorter than the text.
        if (!letter.isNull())
            initials += letter;
    }
    return initials;
}

QString PinyinTableLookup::operator()(const QString &character)
{
    const auto found = m_cache.constFind(character);
    if (found != m_cache.constEnd())
        return *found;
    const QString initial =
        m_db.scalar(QStringLiteral("SELECT SZM FROM GG_HZ WHERE HZ = ?"), {character}).toString().trimmed();
    // An empty answer is stored as well, so a character missing from GG_HZ is queried only once
    // per object.
    m_cache.insert(character, initial);
    return initial;
}
