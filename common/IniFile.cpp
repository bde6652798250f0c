/*
 * Reads and edits an INI file as a list of text lines decoded from GBK, so comments, blank lines,
 * order and unrecognised lines survive every edit. Each public call reads the whole file afresh
 * through readLines, finds the section with findSection and the key with findKey, and, for a
 * change, rewrites all lines through writeLines; nothing is cached between calls. Only the first
 * section of a given name, and the first matching key within it, is read or changed.
 */
#include "common/IniFile.h"

#include "common/AtomicFile.h"

#include <QFile>
#include <QTextCodec>

#include <optional>

namespace {

QTextCodec *gbk()
{
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec;
}

std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    // The size check keeps a lone "[" from being taken as a header; "[]" is a section with an
    // empty name.
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

bool isComment(const QString &line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#');
}

// Key and value of a "key=value" line, or nothing for any other line.
std::optional<std::pair<QString, QString>> entry(const QString &line)
{
    // Headers and comments are ruled out first, so a line such as "[a=b]" is a section, not an
    // entry.
    if (isComment(line) || sectionName(line))
        return std::nullopt;
    // The first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return std::make_pair(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line range [first, end) of a section's body; first is -1 when the section is missing.
struct SectionSpan {
    // Index of the header line itself; the body starts at header + 1.
    int header = -1;
    int end = -1;
};

SectionSpan findSection(const QStringList &lines, const QString &section)
{
    SectionSpan span;
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (!name)
            continue;
        // Only the first section with the name counts; a later duplicate header ends its span like
        // any other header.
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (same(*name, section))
            span.header = i;
    }
    // The matched section is the last one, so its body runs to the end of the file.
    if (span.header >= 0)
        span.end = int(lines.size());
    return span;
}

int findKey(const QStringList &lines, const SectionSpan &span, const QString &key)
{
    for (int i = span.header + 1; i < span.end; ++i) {
        const auto e = entry(lines[i]);
        if (e && same(e->first, key))
            return i;
    }
    return -1;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QStringList IniFile::readLines() const
{
    QFile file(m_path);
    // A missing or unreadable file reads as no lines, so reads give their defaults and the first
    // write creates the file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = gbk()->toUnicode(file.readAll());
    // Only CRLF pairs become '\n'; a lone CR stays inside its line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    // A final line break leaves an empty last element; dropping it keeps repeated rewrites from
    // adding blank lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void IniFile::writeLines(const QStringList &lines)
{
    QString text = lines.join(QLatin1String("\r\n"));
    // A non-empty file always ends in CRLF; an empty list writes an empty file.
    if (!lines.isEmpty())
        text += QLatin1String("\r\n");
    writeFileAtomically(m_path, gbk()->fromUnicode(text));
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0)
        return defaultValue;
    const int at = findKey(lines, span, key);
    // entry() cannot be empty here, because findKey only returns lines it parsed as entries.
    return at < 0 ? defaultValue : entry(lines[at])->second;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // A missing key reads as an empty string, which fails to parse and so gives the default.
    QString text = readString(section, key).trimmed();
    bool ok = false;
    int value = 0;
    // "0x1F", "0X1F" and "$1F" are all read as hexadecimal 31.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || text.startsWith(u'$'))
        value = text.mid(text.startsWith(u'$') ? 1 : 2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any non-zero integer is true; text that is not a number, such as "yes", gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = readLines();
    const QString line = key + u'=' + value;
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0) {
        // A blank line separates a new section from the last non-blank line; the new section
        // always goes at the end.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + section + u']' << line;
    } else if (const int at = findKey(lines, span, key); at >= 0) {
        // The key keeps its spelling in the file: because keys match without regard to case,
        // writing "path" over "Path=x" leaves "Path=...".
        const QString existingKey = entry(lines[at])->first;
        lines[at] = existingKey + u'=' + value;
    } else {
        // After the section's last entry, before blank lines that separate it from the next one.
        int insertAt = span.end;
        while (insertAt > span.header + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, line);
    }
    writeLines(lines);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(readLines(), section).header >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    return span.header >= 0 && findKey(lines, span, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    // Every header is listed in file order, duplicates and empty names included.
    for (const QString &line : readLines())
        if (const auto name = sectionName(line))
            names << *name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    const QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    QStringList names;
    // The span.header test in the loop condition gives an empty list for a missing section, whose
    // span is -1..-1.
    for (int i = span.header + 1; span.header >= 0 && i < span.end; ++i)
        if (const auto e = entry(lines[i]))
            names << e->first;
    return names;
}

void IniFile::eraseSection(const QString &section)
{
    QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0)
        return;
    // Everything from the header up to the next header goes, including comments and blank lines at
    // the end of the section.
    lines.erase(lines.begin() + span.header, lines.begin() + span.end);
    writeLines(lines);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0)
        return;
    const int at = findKey(lines, span, key);
    if (at < 0)
        return;
    // Only the first matching line goes; a duplicate key further down then becomes the one read.
    lines.removeAt(at);
    writeLines(lines);
}
