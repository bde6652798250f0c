#pragma once

#include "depotrix/reports/TypedCodeLookup.h"

#include <QWidget>

class DataModule;
class QLabel;
class QLineEdit;
class QToolButton;

// A code typed or picked into a report's filter: the code, the picker button "…" and the name the
// code stands for. Typing empties the name; leaving the code (or Enter) looks it up.
class CodeFilterField : public QWidget {
    Q_OBJECT
public:
    QLineEdit *codeEdit() const { return m_code; }
    QToolButton *pickButton() const { return m_pick; }
    QString code() const;
    QString name() const;
    void setCodeAndName(const CodeAndName &value);
    // Looks up the typed code as the field's kind does (nothing for an empty field).
    virtual void lookUp() = 0;
    // The picker; on OK the code and name of the choice.
    virtual void pick() = 0;

protected:
    CodeFilterField(DataModule &dm, QWidget *parent);
    DataModule &m_dm;

private:
    QLineEdit *m_code = nullptr;
    QToolButton *m_pick = nullptr;
    QLabel *m_name = nullptr;
};

// A partner code; the picker "<<往来单位>>选择" starts on suppliers for "GHS", else on customers.
class PartnerFilterField : public CodeFilterField {
    Q_OBJECT
public:
    PartnerFilterField(DataModule &dm, const QString &pickerKind, QWidget *parent = nullptr);
    void lookUp() override;
    void pick() override;

private:
    QString m_pickerKind;
};

// A goods code; the picker chooses one goods item, whose code is then looked up exactly.
class GoodsFilterField : public CodeFilterField {
    Q_OBJECT
public:
    GoodsFilterField(DataModule &dm, const GoodsLookupRule &rule, QWidget *parent = nullptr);
    void lookUp() override { lookUpCode(false); }
    void pick() override;

private:
    void lookUpCode(bool exactCode);

    GoodsLookupRule m_rule;
};
