#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <stdexcept>

// Our own template format: data only (a page, bands and the items on them), never script or SQL.
// It is stored as readable JSON text so a template can be written and mended by hand; all lengths are
// millimetres, font sizes points. Texts may hold variables in brackets, e.g. "第[PAGE#]页" or
// "[BM_SP.\"MC\"]"; what a variable means is the printing form's resolver's business.

// The file extension of our templates.
inline const QString kTemplateExtension = QStringLiteral("dpt");
// The largest template file read: a template is a few kilobytes, and a file chosen by mistake is not
// read whole into memory.
inline constexpr qint64 kMaxTemplateFileBytes = 4 * 1024 * 1024;

enum class BandKind {
    Title,        // once, at the top of the first page
    PageHeader,   // at the top of every page
    ColumnHeader, // under the page header of every page
    Detail,       // once per data row
    Summary,      // once, after the last data row
    PageFooter,   // at the bottom of every page
};

enum class ItemKind {
    Text,    // text with [variables]
    Field,   // a field of the current data row
    Line,    // from the top-left to the bottom-right corner of its rectangle
    Frame,   // the rectangle's border
    Barcode, // EAN-13 of its text (after variables)
};

struct FontSpec {
    QString family = QStringLiteral("宋体");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

struct TemplateItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect; // inside the band
    QString text;
    QString field;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool plain = false;  // a text printed as it stands, brackets and all
    bool framed = false; // border around a text or field
    double lineWidth = 0.2;
    QString background; // colour name, empty for none
    bool operator==(const TemplateItem &) const = default;
};

// Label sheets have at most a handful across.
constexpr int kMaxBandColumns = 10;

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;
    QList<TemplateItem> items;
    // A detail band repeats this many times across the page (a sheet of labels), each in an equal
    // share of the width between the margins, before the next row of them; other bands ignore it.
    int columns = 1;
    bool operator==(const Band &) const = default;
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    // The page size in millimetres, turned for landscape.
    QSizeF size() const;
    bool operator==(const PageSetup &) const = default;
};

struct ReportTemplate {
    PageSetup page;
    QList<Band> bands;

    const Band *band(BandKind kind) const;
    bool operator==(const ReportTemplate &) const = default;
};

// A template that cannot be read; the message is for the user.
class TemplateError : public std::runtime_error {
public:
    explicit TemplateError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A text that is no template is refused; a syntax error names its line and column as an editor shows
// them.
ReportTemplate readTemplate(const QByteArray &text);
QByteArray writeTemplate(const ReportTemplate &report);
// The one way a template file is read, for printing, designing and storing alike: at most
// kMaxTemplateFileBytes are read, whatever the file is (a pipe or a device has no size to ask), and
// the text must be a template. A file of another kind (such as an old report-designer file), above
// the cap or no template is refused with a message naming it. Returns the text as read.
QByteArray readTemplateFile(const QString &path);
ReportTemplate loadTemplateFile(const QString &path);
