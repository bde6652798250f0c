#pragma once

#include "depotrix/reports/conditions/QueryConditions.h"

#include <QDialog>

#include <optional>

class DataModule;
class GoodsFilterField;
class PartnerFilterField;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTableWidget;

// "设置查询.检索.汇总条件": the operator picks an item, gives its value on the page of the item's kind
// and adds it as a condition; OK hands the conditions to the report and keeps them for the next time
// when "自动保存查询条件" is ticked. An empty report key means the shared items ("PUBLIC"), never kept.
class ConditionDialog : public QDialog {
    Q_OBJECT
public:
    // `fields`: a report that offers its own fields gets the shared items matching them. Otherwise the
    // report key's items, followed by the shared items matching `userFields` (its user-defined ones).
    ConditionDialog(DataModule &dm, const QString &reportKey, const std::optional<QList<ReportField>> &fields,
                    QWidget *parent = nullptr, const QList<ReportField> &userFields = {});

    const QList<ConditionItem> &items() const { return m_items; }
    const QList<QueryCondition> &conditions() const { return m_conditions; }

    // The input widgets, for the tests.
    QListWidget *itemList() const { return m_itemList; }
    QTableWidget *conditionTable() const { return m_table; }
    QComboBox *choiceBox() const { return m_choices; }
    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *textEdit() const { return m_text; }
    QLineEdit *partnerEdit() const;
    PartnerFilterField *partnerField() const { return m_partner; }
    GoodsFilterField *goodsField() const { return m_goods; }
    QCheckBox *autoSaveBox() const { return m_autoSave; }

    void addCondition();
    void removeCondition();
    void clearConditions();
    void accept() override;

private:
    QWidget *buildPages();
    void showItem(int row);
    void fillChoices(const ConditionItem &item);
    void showConditions();
    const ConditionItem *currentItem() const;

    DataModule &m_dm;
    QString m_reportKey;
    QList<ConditionItem> m_items;
    QList<QueryCondition> m_conditions;
    QList<ConditionChoice> m_choiceRows;
    QListWidget *m_itemList = nullptr;
    QTableWidget *m_table = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_itemLabel = nullptr;
    QComboBox *m_choices = nullptr;
    PartnerFilterField *m_partner = nullptr;
    GoodsFilterField *m_goods = nullptr;
    QButtonGroup *m_comparison = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_text = nullptr;
    QComboBox *m_period = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_autoSave = nullptr;
};
