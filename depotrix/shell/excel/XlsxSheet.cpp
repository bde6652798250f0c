#include "depotrix/shell/excel/SheetFormats.h"

#include "common/Progress.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

// An .xlsx workbook is a zip package of XML parts. Only what a table needs is read: the workbook's
// sheet list, the shared strings, the number formats (to tell dates from numbers) and one sheet.
// QXmlStreamReader resolves no external entities and caps entity expansion, so a hostile part can
// neither reach outside nor blow up. Parts are unpacked piece by piece into the XML reader, never
// whole, and walked without recursion: what a part may unpack to, how deep it nests and how long one
// text runs cost no more memory or stack than the limits allow.

namespace {

struct ZipDeleter {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

class Package {
public:
    Package(const QByteArray &bytes, const SheetLimits &limits) : m_bytes(bytes), m_limits(limits)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
        if (source)
            m_archive.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
        if (!m_archive) {
            if (source)
                zip_source_free(source);
            zip_error_fini(&error);
            throw SheetError(QStringLiteral("不是有效的Excel(.xlsx)文件"));
        }
        zip_error_fini(&error);
    }

    bool has(const QString &name) const { return zip_name_locate(m_archive.get(), name.toUtf8().constData(), 0) >= 0; }

    zip_file_t *open(const QString &name) const
    {
        zip_file_t *file = zip_fopen(m_archive.get(), name.toUtf8().constData(), 0);
        if (!file)
            throw SheetError(QStringLiteral("文件已损坏：缺少%1").arg(name));
        return file;
    }

    // The unpacked size the package gives for a part; only a guess for telling progress.
    qint64 declaredSize(const QString &name) const
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (name.isEmpty() || zip_stat(m_archive.get(), name.toUtf8().constData(), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_SIZE))
            return 0;
        return qint64(stat.size);
    }

    const SheetLimits &limits() const { return m_limits; }

private:
    QByteArray m_bytes; // the buffer source reads from it, so it lives as long as the archive
    const SheetLimits &m_limits;
    std::unique_ptr<zip_t, ZipDeleter> m_archive;
};

// What reading one workbook has spent so far, against its limits.
struct Reading {
    Reading(const SheetLimits &limits, Progress *progress) : cells(limits), progress(progress) {}
    sheetcells::CellCollector cells;
    Progress *progress;
    qint64 done = 0;  // unpacked bytes read
    qint64 total = 0; // unpacked bytes expected
};

struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// One part read as XML tokens, unpacked as the reader asks for more.
class PartStream {
public:
    PartStream(const Package &package, QString name, Reading &reading)
        : m_name(std::move(name)), m_file(package.open(m_name)), m_limits(package.limits()), m_reading(reading)
    {
    }

    const QString &name() const { return m_name; }
    QXmlStreamReader &xml() { return m_xml; }

    // The next token; false at the end of the part. Throws SheetError when the part is damaged.
    bool next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndDocument)
                return false;
            if (token != QXmlStreamReader::Invalid) {
                m_sinceToken = 0;
                return true;
            }
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !feed())
                damaged();
        }
    }

    // Skips the element just started, with all it holds.
    void skipElement()
    {
        for (int depth = 1; depth > 0 && next();) {
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement())
                --depth;
        }
    }

    // The text of the element just started, which holds no elements: one nested inside means a
    // damaged part.
    QString elementText()
    {
        QString text;
        while (next()) {
            if (m_xml.isCharacters())
                text += m_xml.text();
            else if (m_xml.isEndElement())
                break;
            else if (m_xml.isStartElement())
                throw SheetError(QStringLiteral("文件已损坏：%1第%2行：文字中不应有元素<%3>")
                                     .arg(m_name)
                                     .arg(m_xml.lineNumber())
                                     .arg(m_xml.name().toString()));
        }
        return text;
    }

    [[noreturn]] void damaged() const
    {
        throw SheetError(
            QStringLiteral("文件已损坏：%1第%2行：%3").arg(m_name).arg(m_xml.lineNumber()).arg(m_xml.errorString()));
    }

private:
    // False once the part is read to its end.
    bool feed()
    {
        char buffer[65536];
        const zip_int64_t n = zip_fread(m_file.get(), buffer, sizeof buffer);
        if (n < 0)
            throw SheetError(QStringLiteral("文件已损坏：无法解压%1").arg(m_name));
        if (n == 0)
            return false;
        m_unpacked += n;
        if (m_unpacked > m_limits.maxPartBytes)
            throw SheetError(QStringLiteral("文件内容过大：%1").arg(m_name));
        // The reader keeps a token whole until it ends, two bytes a character: a text that runs on
        // that long would pass the text limit on its own.
        m_sinceToken += n;
        if (m_sinceToken * qint64(sizeof(QChar)) > m_reading.cells.textRoom())
            m_reading.cells.spendText(m_sinceToken * qint64(sizeof(QChar)));
        m_reading.done += n;
        if (!advance(m_reading.progress, m_reading.done, std::max(m_reading.done, m_reading.total)))
            throw SheetCancelled();
        m_xml.addData(QByteArray(buffer, qsizetype(n)));
        return true;
    }

    QString m_name;
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    const SheetLimits &m_limits;
    Reading &m_reading;
    QXmlStreamReader m_xml;
    qint64 m_unpacked = 0;
    qint64 m_sinceToken = 0;
};

// "xl/worksheets/sheet1.xml" from a relationship target relative to `base` ("xl/").
QString resolveTarget(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = (base + target).split(u'/', Qt::SkipEmptyParts);
    QStringList resolved;
    for (const QString &p : parts) {
        if (p == u"..") {
            if (!resolved.isEmpty())
                resolved.removeLast();
        } else if (p != u".") {
            resolved << p;
        }
    }
    return resolved.join(u'/');
}

struct Relationship {
    QString type;
    QString target;
};

QHash<QString, Relationship> relationships(const Package &package, const QString &relsPart, const QString &base,
                                           Reading &reading)
{
    QHash<QString, Relationship> result;
    if (!package.has(relsPart))
        return result;
    PartStream part(package, relsPart, reading);
    while (part.next()) {
        if (part.xml().isStartElement() && part.xml().name() == u"Relationship") {
            const auto a = part.xml().attributes();
            result.insert(a.value(QLatin1String("Id")).toString(),
                          {a.value(QLatin1String("Type")).toString(),
                           resolveTarget(base, a.value(QLatin1String("Target")).toString())});
        }
    }
    return result;
}

// Built-in number formats that show a date or time, the East Asian ones included.
bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(QString code)
{
    code = code.toLower();
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = std::max(0, bracket - 1);
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown literally or is padding
        } else if (bracket == 0) {
            plain += c;
        }
    }
    plain.remove(QStringLiteral("general"));
    for (const QChar c : plain)
        if (c == u'y' || c == u'd' || c == u'h' || c == u's' || c == u'm')
            return true;
    return false;
}

// Which cell styles (cellXfs indexes) show numbers as dates.
QSet<int> dateStyles(const Package &package, const QString &partName, Reading &reading)
{
    QSet<int> result;
    if (partName.isEmpty() || !package.has(partName))
        return result;
    PartStream part(package, partName, reading);
    QXmlStreamReader &xml = part.xml();
    QHash<int, bool> customIsDate;
    bool inCellXfs = false;
    int xfIndex = 0;
    while (part.next()) {
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                customIsDate.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                    isDateFormatCode(xml.attributes().value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                if (customIsDate.contains(id) ? customIsDate.value(id) : isBuiltInDateFormat(id))
                    result.insert(xfIndex);
                ++xfIndex;
                part.skipElement();
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return result;
}

// The text of an <si> or <is> element: its <t> and rich-text runs, without phonetic hints.
QString stringItem(PartStream &part)
{
    QXmlStreamReader &xml = part.xml();
    QString text;
    int phonetic = 0;
    const QString end = xml.name().toString();
    while (part.next()) {
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += part.elementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const Package &package, const QString &partName, Reading &reading)
{
    QStringList result;
    if (partName.isEmpty() || !package.has(partName))
        return result;
    PartStream part(package, partName, reading);
    while (part.next()) {
        if (part.xml().isStartElement() && part.xml().name() == u"si") {
            result << stringItem(part);
            reading.cells.spendText(result.last().size() * qint64(sizeof(QChar)));
        }
    }
    return result;
}

// 0-based column of a reference such as "AB12"; -1 when it has no letters.
int columnOf(QStringView reference)
{
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - 'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c.unicode() - 'a' + 1);
        else
            break;
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

struct SheetContext {
    QStringList strings;
    QSet<int> dateStyles;
    bool date1904 = false;
};

QVariant cellValue(const QString &type, int style, const QString &raw, const QString &inlineText,
                   const SheetContext &context)
{
    if (type == u"inlineStr")
        return inlineText;
    if (type == u"s") {
        bool ok = false;
        const int index = raw.toInt(&ok);
        if (!ok || index < 0 || index >= context.strings.size())
            throw SheetError(QStringLiteral("文件已损坏：共享字符串序号[%1]无效").arg(raw));
        return context.strings.at(index);
    }
    if (raw.isEmpty())
        return {};
    if (type == u"str")
        return raw;
    if (type == u"b")
        return raw == u"1";
    if (type == u"e")
        return {}; // #N/A, #DIV/0! ...: no value
    if (type == u"d")
        return QDateTime::fromString(raw, Qt::ISODate);
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        throw SheetError(QStringLiteral("文件已损坏：数值[%1]无效").arg(raw));
    if (context.dateStyles.contains(style))
        return sheetcells::serialDateTime(number, context.date1904);
    return sheetcells::numberText(number);
}

void readSheetCells(const Package &package, const QString &partName, const SheetContext &context, Reading &reading)
{
    PartStream part(package, partName, reading);
    QXmlStreamReader &xml = part.xml();
    const SheetLimits &limits = package.limits();
    int rowIndex = -1;
    int nextColumn = 0;
    while (part.next()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            rowIndex = r > 0 ? r - 1 : rowIndex + 1;
            if (rowIndex > limits.maxRows + 1)
                throw SheetError(QStringLiteral("行数超过%1").arg(limits.maxRows));
            nextColumn = 0;
        } else if (xml.name() == u"c" && rowIndex >= 0) {
            const auto a = xml.attributes();
            const QString reference = a.value(QLatin1String("r")).toString();
            const int column = reference.isEmpty() ? nextColumn : columnOf(reference);
            if (column < 0)
                throw SheetError(QStringLiteral("文件已损坏：单元格[%1]无效").arg(reference));
            if (column >= limits.maxColumns)
                throw SheetError(QStringLiteral("列数超过%1").arg(limits.maxColumns));
            nextColumn = column + 1;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString raw;
            QString inlineText;
            while (part.next()) {
                if (xml.isStartElement() && xml.name() == u"v")
                    raw = part.elementText();
                else if (xml.isStartElement() && xml.name() == u"is")
                    inlineText = stringItem(part);
                else if (xml.isStartElement())
                    part.skipElement(); // a formula's text, extensions
                else if (xml.isEndElement() && xml.name() == u"c")
                    break;
            }
            reading.cells.set(rowIndex, column, cellValue(type, style, raw, inlineText, context));
        }
    }
}

} // namespace

SheetData readXlsxSheet(const QByteArray &bytes, const SheetLimits &limits, Progress *progress)
{
    const Package package(bytes, limits);
    Reading reading(limits, progress);

    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const Relationship &r : relationships(package, QStringLiteral("_rels/.rels"), {}, reading))
        if (r.type.endsWith(QStringLiteral("/officeDocument")))
            workbook = r.target;
    const int slash = int(workbook.lastIndexOf(u'/'));
    const QString base = slash >= 0 ? workbook.left(slash + 1) : QString();
    const QString relsPart = base + QStringLiteral("_rels/") + workbook.mid(slash + 1) + QStringLiteral(".rels");
    const QHash<QString, Relationship> rels = relationships(package, relsPart, base, reading);

    SheetContext context;
    QString firstSheet;
    QString namedSheet;
    {
        PartStream part(package, workbook, reading);
        QXmlStreamReader &xml = part.xml();
        while (part.next()) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                context.date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                const auto a = xml.attributes();
                QString id;
                for (const QXmlStreamAttribute &attribute : a)
                    if (attribute.name() == u"id") // r:id, whatever the prefix
                        id = attribute.value().toString();
                const QString target = rels.value(id).target;
                if (firstSheet.isEmpty())
                    firstSheet = target;
                if (namedSheet.isEmpty() && a.value(QLatin1String("name")).compare(u"Sheet1", Qt::CaseInsensitive) == 0)
                    namedSheet = target;
            }
        }
    }
    const QString sheetPart = namedSheet.isEmpty() ? firstSheet : namedSheet;
    if (sheetPart.isEmpty())
        throw SheetError(QStringLiteral("工作簿中没有工作表"));

    QString stringsPart;
    QString stylesPart;
    for (const Relationship &r : rels) {
        if (r.type.endsWith(QStringLiteral("/sharedStrings")))
            stringsPart = r.target;
        else if (r.type.endsWith(QStringLiteral("/styles")))
            stylesPart = r.target;
    }
    reading.total = reading.done + package.declaredSize(stringsPart) + package.declaredSize(stylesPart)
                    + package.declaredSize(sheetPart);
    context.strings = sharedStrings(package, stringsPart, reading);
    context.dateStyles = dateStyles(package, stylesPart, reading);
    readSheetCells(package, sheetPart, context, reading);
    if (!advance(progress, reading.done, reading.done))
        throw SheetCancelled();
    return reading.cells.assemble();
}
