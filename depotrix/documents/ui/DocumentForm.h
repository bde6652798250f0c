#pragma once

#include "depotrix/documents/posting/PostingExtension.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/shell/hotkeys/HotKeys.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class DataModule;
class DialogGoodsChoosers;
class GoodsChoosers;
class PrintRowSource;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolBar;

// The window of every stock document: number box, header, line grid with totals, scan box, tool bar
// and hot keys over a DocumentSession. It gathers input, hands it to the session and shows the
// result; the rules live in the session. A kind's form adds only its own controls.
class DocumentForm : public QWidget {
    Q_OBJECT
public:
    DocumentForm(DataModule &dm, const KindTraits &traits, QWidget *parent = nullptr);
    ~DocumentForm() override;

    DocumentSession &session() { return *m_session; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *scanBox() const { return m_scan; }
    DataGrid *grid() const { return m_grid; }
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // Opens the document in the number box, as leaving the box does.
    void openTypedNumber();
    // Puts `number` into the number box and opens it, as typing it there and leaving the box does.
    void openNumber(const QString &number);
    // Runs a hot-key command when it acts in the current state; true when it did.
    bool runCommand(int command);

    // The goods dialogs the form asks through (not owned); null returns to the program's own dialogs.
    void setGoodsChoosers(GoodsChoosers *choosers) { m_goodsChoosers = choosers; }
    GoodsChoosers &goodsChoosers();

protected:
    // The kind's own way with a command, asked before the shared one: its own commands, and shared
    // numbers it runs differently (its pickers, a header goods item); true when it ran it.
    virtual bool runKindCommand(int) { return false; }
    // The goods whose picture the picture hot key shows: the current line's, unless the kind's
    // header holds the goods the document is about.
    virtual QString pictureGoods();
    // Whether finding a line also takes its counted quantity (the stocktake before its audit).
    virtual bool searchTakesCount() { return false; }
    // The goods picture of `goods` with the stock of the document's warehouse (a transfer's source;
    // none for kinds without a warehouse).
    void showPictureOf(const QString &goods);
    // Finds a line by its goods in the search dialog and makes it current.
    void findGoodsLine();
    // The hot-key command of the picker a line column's ellipsis opens, 0 for a column without one.
    virtual int pickerCommand(const QString &field) const;
    // The goods column's picker, its codes filled from line `row` on; the last line filled, -1 for none.
    virtual int pickGoodsIntoLines(int row);
    // The print variables of the kind's own for one print of `lines` with `allRows` lines per page
    // (the print format's): their texts, nothing for names the shared variables answer.
    using PrintVariables = std::function<std::optional<QString>(const QString &name)>;
    virtual PrintVariables kindPrintVariables(const PrintRowSource &, int) { return {}; }
    // A check of the kind's own inside the audit's transaction, after the stock is posted; a throw
    // rolls the audit back.
    void setAuditCheck(PostingExtension check) { m_auditCheck = std::move(check); }
    // A tool-bar button of the kind's own, before the layout buttons.
    QAction *addKindTool(const QString &name, const QString &text, std::function<void()> run);
    // 参考[&K]: a menu of the kinds a document may copy lines from (menu text, kind), before the
    // layout buttons; choosing an entry runs `copy` with its kind.
    void addReferenceMenu(const QList<std::pair<QString, DocumentKind>> &entries,
                          std::function<void(DocumentKind)> copy);
    int currentLine() const;
    void focusLine(int row, const QString &field);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // For a kind's own tools.
    DataModule &dataModule() const { return m_dm; }
    void showDocument();

private:
    class GoodsChoices;
    void buildHeader();
    void buildToolBar();
    QAction *addTool(const QString &name, const QString &text, void (DocumentForm::*slot)());
    void applyState();

    void saveDocument();
    void newDocument();
    void deleteDocument();
    void exportLines();
    void printDocument();
    void importLines();
    void gridLayout();
    void hotKeys();
    // The partner picker (the button beside the partner code); its choice becomes the partner.
    void pickPartner();
    void auditDocument();
    void showShortLine();
    void cancelAudit();
    void scanEntered();
    void stepDocument(bool next);

    DataModule &m_dm;
    const KindTraits &m_traits;
    std::unique_ptr<DialogGoodsChoosers> m_dialogChoosers;
    GoodsChoosers *m_goodsChoosers = nullptr;
    std::unique_ptr<GoodsChoices> m_goodsChoices;
    PostingExtension m_auditCheck;
    std::unique_ptr<DocumentAuditor> m_auditor;
    std::unique_ptr<DocumentSession> m_session;
    HotKeyTable m_hotKeys;
    bool m_numberArmed = false;
    bool m_showing = false;

    QToolBar *m_toolBar = nullptr;
    QHash<QString, QAction *> m_actions;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_partner = nullptr;
    QLabel *m_partnerName = nullptr;
    QComboBox *m_kind = nullptr;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_handler = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_scan = nullptr;
    DataGrid *m_grid = nullptr;
};
