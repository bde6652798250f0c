/*
 * Turns a template's bands into positioned items on pages, in millimetres from the paper's corner.
 * One Layout object walks the rows of the row source and moves a vertical cursor, m_y, down each
 * page. It starts a new page when a band would cross the line above the page footer. Every text is
 * expanded while it is placed, so its variables see the row that is current at that moment.
 * [TOTALPAGES] is written as a placeholder character and swapped for the page count once all pages
 * exist, and the source's current row is restored afterwards.
 */
#include "depotrix/shell/printing/ReportLayout.h"

#include "depotrix/shell/printing/PrintVariables.h"

#include <QRegularExpression>

namespace {

// Stands for the page count until the last page is known.
const QString kTotalPagesMark = QString(QChar(0xE000));

// Pages and the cursor build up in members, so each call of run adds to the same m_result;
// layOutReport therefore builds a fresh Layout for every report.
class Layout {
public:
    Layout(const ReportTemplate &report, PrintRowSource *rows, const VariableResolver &resolver)
        : m_report(report), m_rows(rows), m_resolver(resolver)
    {
        m_result.page = report.page;
        const QSizeF size = report.page.size();
        m_top = report.page.margins.top();
        const Band *footer = report.band(BandKind::PageFooter);
        // m_bottom is the lowest y a body band may reach. With A4 portrait (297 mm), a 10 mm
        // bottom margin and a 15 mm footer it is 272 mm, and the footer is later drawn from there.
        m_bottom = size.height() - report.page.margins.bottom() - (footer ? footer->height : 0);
    }

    LaidOutReport run()
    {
        const int savedRow = m_rows ? m_rows->currentRow() : 0;
        // Row 0 is made current before the first page, so the title and headers read the first
        // row's fields.
        setRow(0);
        startPage(true);
        const Band *detail = m_report.band(BandKind::Detail);
        const int count = m_rows ? m_rows->rowCount() : 0;
        for (int row = 0; detail && row < count; ++row) {
            setRow(row);
            // row % columns is the slot across the page: with 3 columns, rows 0, 1 and 2 share a
            // line and row 3 starts the next line at column 0.
            placeDetail(*detail, row % detail->columns);
        }
        // Closes a partial last line of detail columns, such as 7 rows in 3 columns leaving row 6
        // open. After a full line the open height is already 0, so this adds nothing.
        closeOpenRow();
        if (const Band *summary = m_report.band(BandKind::Summary))
            placeFlowing(*summary);
        finishPage();
        if (m_rows)
            m_rows->setCurrentRow(savedRow);

        // Only now is the page count known. The mark is swapped in every item, so [TOTALPAGES] on
        // page 1 of 3 reads 3.
        const QString total = QString::number(m_result.pages.size());
        for (LaidOutPage &page : m_result.pages)
            for (PlacedItem &item : page.items)
                item.text.replace(kTotalPagesMark, total);
        return m_result;
    }

private:
    void setRow(int row)
    {
        if (m_rows)
            m_rows->setCurrentRow(row);
    }

    void startPage(bool first)
    {
        m_result.pages.append(LaidOutPage());
        m_y = m_top;
        m_bodyStart = m_y;
        // The title appears only on the first page, while page and column headers repeat on every
        // page. m_bodyStart records where the body begins below them.
        if (first)
            if (const Band *title = m_report.band(BandKind::Title))
                place(*title);
        if (const Band *header = m_report.band(BandKind::PageHeader))
            place(*header);
        if (const Band *columns = m_report.band(BandKind::ColumnHeader))
            place(*columns);
        m_bodyStart = m_y;
    }

    void finishPage()
    {
        if (const Band *footer = m_report.band(BandKind::PageFooter)) {
            // The footer sits at m_bottom, in the space the constructor reserved, however far the
            // body reached.
            m_y = m_bottom;
            place(*footer);
        }
    }

    // A band that goes to the next page when it does not fit; a band taller than an empty page is
    // placed anyway rather than starting pages for ever.
    void placeFlowing(const Band &band)
    {
        makeRoomFor(band.height);
        place(band);
    }

    void makeRoomFor(double height)
    {
        // The 1e-9 lets a band that ends on m_bottom, give or take rounding, stay on the page. m_y
        // > m_bodyStart keeps a band on a page whose body is still empty, so an oversize band
        // overflows instead of starting empty pages without end.
        if (m_y + height > m_bottom + 1e-9 && m_y > m_bodyStart) {
            finishPage();
            startPage(false);
        }
    }

    // A detail band of several columns fills a row across the page, its first column deciding whether
    // the row still fits; the row's height is taken once its last column is placed, or when the rows end.
    void placeDetail(const Band &band, int column)
    {
        if (band.columns <= 1) {
            placeFlowing(band);
            return;
        }
        // Only the first column checks for room, so all columns of one line land on the same page
        // at the same y.
        if (column == 0)
            makeRoomFor(band.height);
        const PageSetup &page = m_report.page;
        // Each column gets an equal share of the printable width. 210 mm paper with 10 mm side
        // margins and 3 columns gives 63.33 mm, so column 2 starts 126.67 mm right of the left
        // margin.
        const double width = (page.size().width() - page.margins.left() - page.margins.right()) / band.columns;
        placeItems(band, column * width);
        // m_y does not move here; it moves by the band height only when the line closes.
        m_openRowHeight = band.height;
        if (column + 1 == band.columns)
            closeOpenRow();
    }

    void closeOpenRow()
    {
        m_y += m_openRowHeight;
        m_openRowHeight = 0;
    }

    void place(const Band &band)
    {
        placeItems(band, 0);
        m_y += band.height;
    }

    void placeItems(const Band &band, double across)
    {
        LaidOutPage &page = m_result.pages.last();
        const QPointF origin(m_report.page.margins.left() + across, m_y);
        for (const TemplateItem &item : band.items) {
            PlacedItem placed;
            placed.kind = item.kind;
            placed.band = band.kind;
            // Template rects are relative to the band's top-left corner; adding the margin, the
            // column offset and the cursor gives page millimetres.
            placed.rect = item.rect.translated(origin);
            placed.font = item.font;
            placed.alignment = item.alignment;
            placed.framed = item.framed;
            placed.lineWidth = item.lineWidth;
            placed.background = item.background;
            if (item.kind == ItemKind::Field)
                placed.text = fieldText(item.field);
            else if (item.kind == ItemKind::Text || item.kind == ItemKind::Barcode)
                placed.text = item.plain ? item.text : expand(item.text);
            page.items.append(placed);
        }
    }

    QString fieldText(const QString &field) const
    {
        // A missing source or field prints as nothing rather than failing.
        if (!m_rows || !m_rows->hasField(field))
            return QString();
        return printValueText(m_rows->currentValue(field));
    }

    QString variable(const QString &name) const
    {
        const QString key = name.trimmed();
        // PAGE# is the number of pages so far, which equals the current page's number because
        // pages are only ever appended.
        if (key.compare(QLatin1String("PAGE#"), Qt::CaseInsensitive) == 0)
            return QString::number(m_result.pages.size());
        if (key.compare(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive) == 0)
            return kTotalPagesMark;
        if (m_resolver) {
            const std::optional<QString> value = m_resolver(key);
            // A resolver answer of kEmptyVariable counts as unknown, so the lookup falls through
            // to the row's fields.
            if (value && *value != kEmptyVariable)
                return *value;
        }
        // The current row's own fields: plain, or as SQL_MX."field".
        static const QRegularExpression rowField(QStringLiteral("^SQL_MX\\s*\\.\\s*\"\\s*([^\"]*?)\\s*\"$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // SQL_MX . " NAME " resolves to field NAME, with spaces allowed around the dot and inside
        // the quotes. Any other key is tried as a field name exactly as it stands.
        const QRegularExpressionMatch match = rowField.match(key);
        return fieldText(match.hasMatch() ? match.captured(1) : key);
    }

    QString expand(const QString &text) const
    {
        static const QRegularExpression variablePattern(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        QString result;
        qsizetype last = 0;
        // Each [name] with no brackets inside it is replaced, and the text between matches is
        // copied unchanged, so "第[PAGE#]页" on page 2 becomes "第2页". An unmatched bracket stays,
        // and substituted values are not expanded again.
        for (const QRegularExpressionMatch &m : variablePattern.globalMatch(text)) {
            result += text.mid(last, m.capturedStart() - last);
            result += variable(m.captured(1));
            last = m.capturedEnd();
        }
        result += text.mid(last);
        return result;
    }

    const ReportTemplate &m_report;
    PrintRowSource *m_rows;
    const VariableResolver &m_resolver;
    LaidOutReport m_result;
    double m_top = 0;
    double m_bottom = 0;
    double m_y = 0;
    double m_bodyStart = 0;
    double m_openRowHeight = 0; // of a row of detail columns not yet full
};

} // namespace

// Only Text and Field items count; lines, frames and barcodes are left out.
QStringList LaidOutPage::texts(BandKind band) const
{
    QStringList result;
    for (const PlacedItem &item : items)
        if (item.band == band && (item.kind == ItemKind::Text || item.kind == ItemKind::Field))
            result.append(item.text);
    return result;
}

QStringList LaidOutPage::texts() const
{
    QStringList result;
    for (const PlacedItem &item : items)
        if (item.kind == ItemKind::Text || item.kind == ItemKind::Field)
            result.append(item.text);
    return result;
}

LaidOutReport layOutReport(const ReportTemplate &report, PrintRowSource *rows, const VariableResolver &resolver)
{
    // The resolver is held by reference only while this temporary Layout runs.
    return Layout(report, rows, resolver).run();
}
