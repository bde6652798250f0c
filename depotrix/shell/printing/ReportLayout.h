#pragma once

#include "depotrix/shell/printing/PrintRowSource.h"
#include "depotrix/shell/printing/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An item placed on a page, with its variables already filled in; rectangles are page millimetres.
struct PlacedItem {
    ItemKind kind = ItemKind::Text;
    BandKind band = BandKind::Detail;
    QRectF rect;
    QString text;
    FontSpec font;
    Qt::Alignment alignment;
    bool framed = false;
    double lineWidth = 0.2;
    QString background;
};

struct LaidOutPage {
    QList<PlacedItem> items;
    // The texts of the page's items of one band, in placing order.
    QStringList texts(BandKind band) const;
    QStringList texts() const;
};

struct LaidOutReport {
    PageSetup page;
    QList<LaidOutPage> pages;
};

// The value of a template variable, or nothing (or "empty") when the resolver does not know it.
using VariableResolver = std::function<std::optional<QString>(const QString &name)>;

// Places the bands of `report` page by page: the title once, page header, column header and page
// footer on every page, one detail band per row of `rows` (side by side when the band has several
// columns), the summary after the last row. Besides the resolver's variables, a text may name
// [PAGE#], [TOTALPAGES] and the current row's fields (plain or as SQL_MX."field"); what nobody knows
// prints as nothing. `rows` may be null (no detail rows);
// its current row is moved while placing and restored at the end.
LaidOutReport layOutReport(const ReportTemplate &report, PrintRowSource *rows, const VariableResolver &resolver = {});
