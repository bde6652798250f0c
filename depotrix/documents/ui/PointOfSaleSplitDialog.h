#pragma once

#include "depotrix/documents/split/PointOfSaleSplit.h"
#include "depotrix/shell/hotkeys/HotKeys.h"

#include <QDialog>

#include <memory>

class DataGrid;
class DataModule;
class DialogGoodsChoosers;
class GoodsHeaderPanel;
class PostingAuditor;
class QPushButton;

// 拆零单 opened from a stock-out line: splits that line's goods while they are being issued. It
// closes itself after a successful audit (or cancel) and then holds the result.
class PointOfSaleSplitDialog : public QDialog {
    Q_OBJECT
public:
    PointOfSaleSplitDialog(DataModule &dm, const QString &warehouse, const QString &warehouseName,
                           const QString &stockOutGoods, QWidget *parent = nullptr);
    ~PointOfSaleSplitDialog() override;

    PointOfSaleSplit &pointOfSale() { return *m_split; }
    GoodsHeaderPanel *panel() const { return m_panel; }
    DataGrid *grid() const { return m_grid; }
    void audit();
    void cancelAudit();
    // Runs a hot-key command of the dialog's range "CLD_POS" when it acts now; true when it did. The
    // dialog has no number box, date, warehouse, handler or remark of its own: their commands do nothing.
    bool runCommand(int command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class DialogUi;
    void pickSource();
    void showDefinition();
    void refreshButtons();
    void showPictureOf(const QString &goods);
    void findLine();

    DataModule &m_dm;
    std::unique_ptr<DialogUi> m_ui;
    std::unique_ptr<DialogGoodsChoosers> m_choosers;
    std::unique_ptr<PostingAuditor> m_auditor;
    std::unique_ptr<PointOfSaleSplit> m_split;
    GoodsHeaderPanel *m_panel = nullptr;
    DataGrid *m_grid = nullptr;
    QPushButton *m_audit = nullptr;
    QPushButton *m_cancelAudit = nullptr;
    HotKeyTable m_hotKeys;
};

// The stock-out form's "拆零[&C]": splits the goods of line `currentRow` of the open stock-out and
// hands the result to that line (see takeSplitResult). Returns the line filled, -1 when nothing was.
int runPointOfSaleSplit(DataModule &dm, DocumentSession &stockOut, int currentRow, QWidget *parent);
