#pragma once

#include "depotrix/masterdata/labels/GoodsLabelList.h"
#include "depotrix/shell/hotkeys/HotKeys.h"

#include <QWidget>

#include <functional>
#include <memory>

class DataGrid;
class DataModule;
class GoodsChoosers;
class QComboBox;
class QPrinter;

// Goods term + "标签打印": the operator's label list, filled by hand, from stock or from a stock-in,
// with bar-code generation and printing through the label template "SPBQ".
class LabelPrintForm : public QWidget {
    Q_OBJECT
public:
    LabelPrintForm(DataModule &dm, std::unique_ptr<GoodsChoosers> choosers, QWidget *parent = nullptr);
    ~LabelPrintForm() override;

    GoodsLabelList &labels() { return *m_labels; }
    DataGrid *grid() const { return m_grid; }
    QComboBox *warehouseBox() const { return m_warehouses; }
    QComboBox *categoryBox() const { return m_categories; }
    // What "从[入库单]中提取" asks for: the chosen stock-in's number, or empty (a dialog unless replaced).
    void setStockInChooser(std::function<QString()> choose) { m_chooseStockIn = std::move(choose); }

    void addLine();
    // The goods picker: a line per chosen goods item.
    void chooseGoods();
    void fillFromStock();
    void fillFromStockIn();
    void generateBarcodes();
    void save();
    void deleteAll();
    void printFormat();
    void print();
    void showCurrentPicture();
    // The goods search over the list; the line found becomes current.
    void findGoodsLine();
    // A hot-key command of the form's range; true when it ran.
    bool runCommand(int command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int currentLine() const;
    QString warehouse() const;
    void describeColumns();

    DataModule &m_dm;
    std::unique_ptr<GoodsChoosers> m_choosers;
    std::unique_ptr<GoodsLabelList> m_labels;
    CachedDataSet m_categoryRows;
    DataGrid *m_grid = nullptr;
    QComboBox *m_warehouses = nullptr;
    QComboBox *m_categories = nullptr;
    std::function<QString()> m_chooseStockIn;
    HotKeyTable m_hotKeys;
};
