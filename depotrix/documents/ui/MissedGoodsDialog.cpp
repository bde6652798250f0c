/*
 * Shows a read-only list of the goods a stocktake source misses, filtered by a location prefix and
 * a category, and lets it be exported to Excel or printed. The constructor builds the filter row
 * and a grid bound to m_list. summarize reloads m_list from a copy of the stored MissedGoodsSource
 * with the filter boxes applied, then relabels and hides fields. Export and print both read m_list
 * and do nothing while it has no fields, so summarize must run first.
 */
#include "depotrix/documents/ui/MissedGoodsDialog.h"

#include "depotrix/documents/stocktake/CategoryChoices.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"

#include "common/Guarded.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pairs a dataset field name with the caption summarize gives it; both are C strings converted
// when used.
struct Caption {
    const char *field;
    const char *label;
};

} // namespace

MissedGoodsDialog::MissedGoodsDialog(DataModule &dm, MissedGoodsSource source, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_source(std::move(source))
{
    setWindowTitle(QStringLiteral("漏盘") + dm.state().goodsWord + QStringLiteral("明细表"));
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("货位编号："), this));
    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("locationBox"));
    filters->addWidget(m_location);
    filters->addWidget(new QLabel(QStringLiteral("类别："), this));
    m_category = new QComboBox(this);
    // Loading runs inside guarded with the messages sink and the caption 打开. Each combo item then
    // shows the MC text of a category row and carries its BM value as data, which summarize reads
    // back.
    guarded(dm.messages(), QStringLiteral("打开"), [&] { loadCategoryChoices(dm.main(), m_categories); });
    for (int row = 0; row < m_categories.rowCount(); ++row)
        m_category->addItem(m_categories.text(row, col::MC), m_categories.text(row, col::BM));
    filters->addWidget(m_category, 1);
    for (const auto &[name, text, run] : {std::tuple{"summarize", "汇总[&H]", &MissedGoodsDialog::summarize},
                                          std::tuple{"export", "导出[&O]", &MissedGoodsDialog::exportList},
                                          std::tuple{"print", "打印[&P]", &MissedGoodsDialog::printList}}) {
        auto *button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QString::fromLatin1(name));
        // Without auto-default, pressing Enter in the location box does not click summarize,
        // export or print.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, run);
        filters->addWidget(button);
    }
    layout->addLayout(filters);
    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_list);
    layout->addWidget(m_grid, 1);
    resize(900, 560);
}

void MissedGoodsDialog::summarize()
{
    guarded(m_dm.messages(), QStringLiteral("汇总"), [&] {
        // Works on a copy so m_source keeps its original prefixes and each run starts from them;
        // the location text is trimmed, and a blank box gives an empty prefix.
        MissedGoodsSource source = m_source;
        source.locationPrefix = m_location->text().trimmed();
        const QString category = m_category->currentData().toString();
        // The category whose data is % stands for every category and becomes an empty prefix.
        source.categoryPrefix = category == u"%" ? QString() : category;
        loadMissedGoods(m_dm.main(), m_list, source);
        const QString goods = m_dm.state().goodsWord;
        static const Caption captions[] = {{col::BM, "编码"},       {col::TM, "条码"},       {col::MC, "名称"},
                                           {col::JLDW, "单位"},     {col::KCSL, "库存数量"}, {col::CBJJ, "成本均价"},
                                           {col::KCJE, "库存金额"}, {col::HWBH, "货位编号"}};
        for (const Caption &c : captions) {
            const int index = m_list.fieldIndex(QString::fromLatin1(c.field));
            if (index < 0)
                continue;
            DataField f = m_list.field(index);
            const QString label = QString::fromUtf8(c.label);
            // The goods word goes in front only for fields at dataset positions 0 to 2, whatever
            // caption they match. If col::MC sits at index 1, its label is the goods word followed
            // by 名称, while col::KCSL at index 4 keeps 库存数量 alone. Caption fields absent from the
            // result are skipped above.
            f.label = index < 3 ? goods + label : label;
            m_list.updateField(index, f);
        }
        for (int index = 0; index < m_list.fieldCount(); ++index) {
            DataField f = m_list.field(index);
            applyFieldLabel(f, m_dm.state()); // the attributes' own captions
            // SX04 is hidden whatever letter case the loaded field name uses.
            if (f.name.compare(col::SX04, Qt::CaseInsensitive) == 0)
                f.visible = false;
            m_list.updateField(index, f);
        }
    });
}

void MissedGoodsDialog::exportList()
{
    // Nothing to export until summarize has given m_list its fields.
    if (m_list.fieldCount() == 0)
        return;
    exportToExcel(this, DataSetExportSource(m_list), ExcelTitle{windowTitle(), QStringLiteral("黑体"), 18},
                  m_dm.messages(), m_dm.state().inOutPath);
}

void MissedGoodsDialog::printList()
{
    if (m_list.fieldCount() == 0)
        return;
    guarded(m_dm.messages(), QStringLiteral("打印"), [this] {
        TablePrintRequest request;
        request.title = windowTitle();
        request.titleAlignment = 0;
        request.pageFooter = QStringLiteral("制表日期：")
                             + m_dm.state().serverDate.toString(QStringLiteral("yyyy-MM-dd"));
        const ShownColumnsModel shown(m_list);
        previewTable(request, shown, this);
    });
}
