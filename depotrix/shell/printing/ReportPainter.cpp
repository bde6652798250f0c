#include "depotrix/shell/printing/ReportPainter.h"

#include "depotrix/shell/printing/Ean13.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace {

// Noto CJK, the fonts the desktop uses, cannot stand behind our PDFs: Qt names each glyph by the lowest
// code point that maps to it, so 入 and 日 come out as the radicals ⼊ and ⽇, and digits that the
// font shapes into other glyphs in a Latin run have no name at all ("SP0059" reads "SP"). These
// TrueType fonts map every glyph back to the character drawn.
const QString kSongFont = QStringLiteral("AR PL UMing CN");
const QString kHeiFont = QStringLiteral("WenQuanYi Zen Hei");

// Texts are measured large, so that hinting and whole pixels do not round the widths, then scaled to
// the font's size.
const int kMeasuredPixels = 100;

QFont measuredFont(const FontSpec &spec)
{
    QFont font = printFont(spec);
    font.setPixelSize(kMeasuredPixels);
    return font;
}

class PagePainter {
public:
    PagePainter(QPainter &painter, QPaintDevice &device)
        : m_painter(painter), m_scaleX(device.logicalDpiX() / 25.4), m_scaleY(device.logicalDpiY() / 25.4)
    {
    }

    void paint(const LaidOutPage &page)
    {
        for (const PlacedItem &item : page.items) {
            switch (item.kind) {
            case ItemKind::Text:
            case ItemKind::Field:
                paintText(item);
                break;
            case ItemKind::Line:
                m_painter.setPen(pen(item.lineWidth));
                m_painter.drawLine(toDevice(item.rect.topLeft()), toDevice(item.rect.bottomRight()));
                break;
            case ItemKind::Frame:
                m_painter.setPen(pen(item.lineWidth));
                m_painter.setBrush(Qt::NoBrush);
                m_painter.drawRect(toDevice(item.rect));
                break;
            case ItemKind::Barcode:
                paintBarcode(item);
                break;
            }
        }
    }

private:
    QPointF toDevice(QPointF mm) const { return {mm.x() * m_scaleX, mm.y() * m_scaleY}; }
    QRectF toDevice(const QRectF &mm) const { return {toDevice(mm.topLeft()), toDevice(mm.bottomRight())}; }
    QPen pen(double widthMm) const { return QPen(Qt::black, qMax(1.0, widthMm * m_scaleX)); }

    void paintText(const PlacedItem &item)
    {
        const QRectF box = toDevice(item.rect);
        if (!item.background.isEmpty())
            m_painter.fillRect(box, QColor::fromString(item.background));
        if (item.framed) {
            m_painter.setPen(pen(item.lineWidth));
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawRect(box);
        }
        m_painter.setPen(Qt::black);
        m_painter.setFont(printFont(item.font));
        const double padding = 0.8 * m_scaleX;
        // A box of one line shows the start of a long text rather than wrapping it out of sight.
        const bool wraps = box.height() >= 2 * m_painter.fontMetrics().lineSpacing();
        m_painter.drawText(box.adjusted(padding, 0, -padding, 0), int(item.alignment) | (wraps ? Qt::TextWordWrap : 0),
                           item.text);
    }

    void paintBarcode(const PlacedItem &item)
    {
        const QRectF box = toDevice(item.rect);
        const std::optional<QString> modules = ean13Modules(item.text);
        m_painter.setFont(printFont(FontSpec{QStringLiteral("Arial"), 8}));
        const double textHeight = m_painter.fontMetrics().height();
        if (!modules) {
            m_painter.setPen(Qt::black);
            m_painter.drawText(box, Qt::AlignCenter, item.text);
            return;
        }
        // The box holds the quiet zones too, so that no frame or text next to it can touch the bars.
        const double module = box.width() / (kEan13LeftQuietModules + modules->size() + kEan13RightQuietModules);
        const double left = box.left() + kEan13LeftQuietModules * module;
        const double barHeight = qMax(box.height() - textHeight, box.height() * 0.5);
        for (int i = 0; i < modules->size(); ++i)
            if (modules->at(i) == u'1')
                m_painter.fillRect(QRectF(left + i * module, box.top(), module, barHeight), Qt::black);
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRectF(left, box.top() + barHeight, modules->size() * module, box.height() - barHeight),
                           Qt::AlignHCenter | Qt::AlignTop, *ean13Digits(item.text));
    }

    QPainter &m_painter;
    double m_scaleX;
    double m_scaleY;
};

} // namespace

void installPrintFontSubstitutes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QStringList sans = {kHeiFont, kSongFont, QStringLiteral("SimHei"), QStringLiteral("Microsoft YaHei")};
    const QStringList serif = {kSongFont, kHeiFont, QStringLiteral("SimSun")};
    QFont::insertSubstitutions(QStringLiteral("黑体"), sans);
    QFont::insertSubstitutions(QStringLiteral("宋体"), serif);
    QFont::insertSubstitutions(QStringLiteral("楷体"), serif);
    QFont::insertSubstitutions(QStringLiteral("仿宋"), serif);
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), kHeiFont});
}

QFont printFont(const FontSpec &spec)
{
    installPrintFontSubstitutes();
    QFont font;
    // Chinese text in a Latin family falls back to a font whose glyphs map back, not to the system's.
    font.setFamilies({spec.family, kHeiFont});
    font.setPointSizeF(spec.size > 0 ? spec.size : 10);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

PrintedTextMeasure::PrintedTextMeasure(const FontSpec &spec)
    : m_metrics(measuredFont(spec)),
      m_millimetresPerPixel((spec.size > 0 ? spec.size : 10) * 25.4 / 72 / kMeasuredPixels)
{
}

double PrintedTextMeasure::width(const QString &text) const
{
    return m_metrics.horizontalAdvance(text) * m_millimetresPerPixel;
}

double printedTextWidth(const QString &text, const FontSpec &spec)
{
    return PrintedTextMeasure(spec).width(text);
}

void paintReport(const LaidOutReport &report, QPagedPaintDevice &device)
{
    installPrintFontSubstitutes();
    // Positions are measured from the paper's corner: a printer must not move them into its printable area.
    QPageLayout layout(QPageSize(report.page.paper), report.page.orientation, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error(QStringLiteral("无法开始打印。").toStdString());
    PagePainter pages(painter, device);
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        pages.paint(report.pages.at(i));
    }
    painter.end();
}

void writeReportPdf(const LaidOutReport &report, const QString &path)
{
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Depotrix"));
        paintReport(report, writer);
    }
    if (!QFile::exists(path))
        throw std::runtime_error(QStringLiteral("无法写入文件%1。").arg(path).toStdString());
}
