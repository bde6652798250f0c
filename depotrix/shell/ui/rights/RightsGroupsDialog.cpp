#include "depotrix/shell/ui/rights/RightsGroupsDialog.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "depotrix/shell/excel/ExcelExport.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/lookup/NextCode.h"
#include "depotrix/shell/printing/TablePrint.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("BM_QXZ");

// Refuses a typed group code that is taken, by a stored group or by another row of the grid.
class GroupDataSet : public CachedDataSet {
public:
    GroupDataSet(Database &db, MessageSink &messages, QObject *parent)
        : CachedDataSet(parent), m_db(db), m_messages(messages)
    {
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::EditRole && index.column() == fieldIndex(QStringLiteral("BM")) && isTaken(index.row(), value.toString()))
            return false;
        return CachedDataSet::setData(index, value, role);
    }

private:
    bool isTaken(int row, const QString &code)
    {
        if (code.isEmpty() || code.compare(text(row, QStringLiteral("BM")), Qt::CaseInsensitive) == 0)
            return false;
        bool taken = false;
        for (int other = 0; other < rowCount() && !taken; ++other)
            taken = other != row && code.compare(text(other, QStringLiteral("BM")), Qt::CaseInsensitive) == 0;
        try {
            taken = taken || m_db.scalar(QStringLiteral("SELECT 1 FROM BM_QXZ WHERE BM = ?"), {code}).isValid();
        } catch (const std::exception &e) {
            m_messages.failure(QStringLiteral("检查编码"), errorText(e));
            return true;
        }
        if (taken)
            m_messages.warn(QStringLiteral("该编码已存在!"), QStringLiteral("提示："));
        return taken;
    }

    Database &m_db;
    MessageSink &m_messages;
};

// The grid's rows as the workbook writer reads them.
class GroupExport : public ExportSource {
public:
    explicit GroupExport(const CachedDataSet &rows) : m_rows(rows) {}
    QList<ExportField> fields() const override
    {
        QList<ExportField> fields;
        for (int i = 0; i < m_rows.fieldCount(); ++i)
            fields.append({m_rows.field(i).caption(), ExportFieldKind::Text, m_rows.field(i).tag, m_rows.field(i).visible});
        return fields;
    }
    int rowCount() const override { return m_rows.rowCount(); }
    QVariant value(int row, int field) const override { return m_rows.value(row, field); }

private:
    const CachedDataSet &m_rows;
};

} // namespace

RightsGroupsDialog::RightsGroupsDialog(Database &db, MessageSink &messages, QString inOutPath, QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages), m_inOutPath(std::move(inOutPath))
{
    setWindowTitle(QStringLiteral("权限组定义"));
    m_groups = new GroupDataSet(db, messages, this);
    m_groups->setMessageSink(&messages);
    m_groups->addField({.name = QStringLiteral("BM"), .label = QStringLiteral("编码"), .size = 4, .editableTitle = true});
    m_groups->addField({.name = QStringLiteral("MC"), .label = QStringLiteral("名称"), .editableTitle = true});
    m_groups->addField({.name = QStringLiteral("QY_FLAG"), .kind = FieldKind::Flag, .label = QStringLiteral("启用"),
                        .editableTitle = true});
    m_groups->setUpdateTable(kTable, {QStringLiteral("BM")});

    m_grid = new DataGrid;
    m_grid->setDataSet(m_groups);

    const auto button = [this](const QString &text, auto slot) {
        auto *b = new QPushButton(text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *navigator = new QHBoxLayout;
    navigator->addWidget(button(QStringLiteral("|<"), [this] { moveTo(0); }));
    navigator->addWidget(button(QStringLiteral("<"), [this] { moveTo(currentRow() - 1); }));
    navigator->addWidget(button(QStringLiteral(">"), [this] { moveTo(currentRow() + 1); }));
    navigator->addWidget(button(QStringLiteral(">|"), [this] { moveTo(m_groups->rowCount() - 1); }));
    navigator->addWidget(button(QStringLiteral("+"), [this] { appendGroup(); }));
    navigator->addWidget(button(QStringLiteral("-"), [this] { deleteCurrentGroup(); }));
    navigator->addStretch();
    navigator->addWidget(button(QStringLiteral("保存[&S]"), [this] { save(); }));
    navigator->addWidget(button(QStringLiteral("导出[&O]"), [this] { exportGroups(); }));
    navigator->addWidget(button(QStringLiteral("打印[&P]"), [this] { printGroups(); }));
    navigator->addWidget(button(QStringLiteral("退出[&E]"), [this] { reject(); }));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(navigator);
    layout->addWidget(m_grid, 1);
    resize(520, 400);

    reload();
}

RightsGroupsDialog::~RightsGroupsDialog() = default;

void RightsGroupsDialog::reload()
{
    try {
        m_groups->load(m_db, QStringLiteral("SELECT BM, MC, QY_FLAG FROM BM_QXZ ORDER BY BM"));
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("打开权限组"), errorText(e));
    }
}

int RightsGroupsDialog::currentRow() const
{
    return m_grid->view()->currentIndex().row();
}

void RightsGroupsDialog::moveTo(int row)
{
    if (row < 0 || row >= m_groups->rowCount())
        return;
    const int column = qMax(0, m_grid->view()->currentIndex().column());
    m_grid->view()->setCurrentIndex(m_groups->index(row, column));
}

void RightsGroupsDialog::appendGroup()
{
    try {
        const QString last = m_groups->rowCount() > 0 ? m_groups->text(m_groups->rowCount() - 1, QStringLiteral("BM")) : QString();
        const QString proposal = nextCode(m_db, last, QString(), QStringLiteral("01"), kTable, CodeGrouping::None);
        const int row = m_groups->appendRow();
        m_groups->setValue(row, QStringLiteral("BM"), proposal);
        m_groups->setValue(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
        moveTo(row);
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("新增"), errorText(e));
    }
}

void RightsGroupsDialog::deleteCurrentGroup()
{
    const int row = currentRow();
    if (row >= 0 && row < m_groups->rowCount())
        m_groups->deleteRow(row);
}

bool RightsGroupsDialog::save()
{
    for (int row = 0; row < m_groups->rowCount(); ++row) {
        if (m_groups->text(row, QStringLiteral("BM")).trimmed().isEmpty()) {
            moveTo(row);
            m_messages.warn(QStringLiteral("当前行[编码]还没有填呢！"), QStringLiteral("提示："));
            return false;
        }
    }
    try {
        m_groups->apply(m_db);
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("保存"), errorText(e));
        return false;
    }
    m_messages.info(QStringLiteral("保存成功！"));
    return true;
}

void RightsGroupsDialog::exportGroups()
{
    exportToExcel(this, GroupExport(*m_groups), ExcelTitle{windowTitle(), QStringLiteral("黑体"), 18}, m_messages,
                  m_inOutPath);
}

void RightsGroupsDialog::printGroups()
{
    try {
        TablePrintRequest request;
        request.title = windowTitle();
        previewTable(request, *m_groups, this);
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("打印"), errorText(e));
    }
}

void RightsGroupsDialog::reject()
{
    if (m_groups->hasPendingUpdates() &&
        !m_messages.confirm(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示：")))
        return;
    QDialog::reject();
}
