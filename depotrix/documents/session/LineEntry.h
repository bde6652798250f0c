#pragma once

#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/session/GoodsLookup.h"
#include "depotrix/documents/session/LineEntryRules.h"
#include "depotrix/documents/session/LineTotals.h"
#include "depotrix/shell/excel/ExcelRowImport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CachedDataSet;
class Database;
class DocumentSession;
class MessageSink;
struct AccountSetSettings;
struct KindTraits;

// How the lines of a session's open document are entered: typed, assigned, filled with goods,
// scanned or imported, each recalculating the line and the header totals.
//
// There are two doors. userEdit() is text the user typed into a cell: it goes through the field's
// typed-text rules (a goods code fills the line, packages need units per package, a number is
// checked). setValue() is a value the program assigns: it only runs the recalculation. Both
// recalculate through the switch: while it is off (bulk fills), nothing is recomputed. Without an
// editable document nothing is entered.
//
// The session that owns the entry gives it at construction all it reads, its kind's line rules
// among them. The entry never calls the session itself; it only hands it on to those rules, which
// work on the whole session.
class LineEntry {
public:
    enum class FillMode { Picked, Typed, Scanned };
    enum class ScanOutcome { NoDocument, MoveFocusOn, QuantitySet, PriceSet, GoodsFilled, NothingFilled };

    struct FillResult {
        int row = -1;                 // the line filled, -1 for none
        bool backToGoodsCell = false; // typed goods that were not taken: the cursor returns to the cell
    };
    struct ScanResult {
        ScanOutcome outcome = ScanOutcome::NoDocument;
        int row = -1;
    };

    // The user's answers the entry asks for, from the session's UI port.
    struct GoodsAnswers {
        // The goods meant among `matches`: the only one, or the one chosen; nothing when cancelled.
        std::function<std::optional<GoodsRow>(const QList<GoodsRow> &matches)> pickOne;
        // Nothing matched and the user wants to add goods now: their code; nothing when cancelled.
        std::function<std::optional<QString>()> addNew;
    };
    // The session's open document, read at every entry: its state and number change as the session
    // opens and saves documents.
    struct Document {
        const DocumentState &state;
        const QString &number;
        CachedDataSet &header;
        CachedDataSet &lines;
    };
    struct Context {
        Database &db;
        const KindTraits &traits;
        const AccountSetSettings &settings; // the goods word, the quantity's decimals
        const QDate &serverDate;            // the batch a batch goods' new line gets
        MessageSink &messages;
        GoodsAnswers answers;
        Document document;
        // The kind's own line entry, read at every entry (null for the shared rules only).
        const std::unique_ptr<LineEntryRules> &rules;
        // Handed on to the kind's rules, which work on the whole session.
        DocumentSession &rulesSession;
    };

    explicit LineEntry(Context context);
    LineEntry(const LineEntry &) = delete;
    LineEntry &operator=(const LineEntry &) = delete;

    bool userEdit(int row, const QString &field, const QString &text);
    void setValue(int row, const QString &field, const QVariant &value);
    int appendLine();
    // Line `row` when it holds no goods, else a new line appended (also for a row outside the lines).
    int lineToFill(int row);
    bool deleteLine(int row);
    FillResult fillGoods(const QString &text, FillMode mode, int currentRow);
    ScanResult scan(const QString &text, int currentRow);
    // LJ: scanning goods already on a line adds 1 to that line instead of adding a line; never on a
    // kind without the option.
    void setAccumulate(bool on) { m_accumulate = on; }
    bool accumulates() const;
    // The recalculation switch; turning it on does not recompute by itself (call calculate()).
    void setRecalculation(bool on) { m_recalculate = on; }
    bool recalculates() const { return m_recalculate; }
    // Header totals ZSL, ZJS, ZSS, ZJE from the lines (only while the switch is on).
    void calculate();

    // Runs `appendRows` (the import dialog, given the hooks that number each appended line) with the
    // recalculation switch off. Afterwards the switch is on again and the totals are recalculated,
    // however the import ended; when lines were appended, a stock-in completes them from the goods,
    // a kind with line rules through its rules.
    // Returns the number of lines appended; without an editable document nothing runs.
    int importLines(const std::function<int(const RowImportHooks &)> &appendRows);

private:
    class Line;
    void onLineChanged(int row, const QString &field);
    int lineOfGoods(const QString &code) const;
    void copyGoods(int row, const GoodsRow &goods);
    void completeImportedStockInLine(int row);
    std::optional<GoodsRow> fillEmptyGoodsTexts(int row);
    bool editable() const;

    Database &m_db;
    const KindTraits &m_traits;
    const AccountSetSettings &m_settings;
    const QDate &m_serverDate;
    MessageSink &m_messages;
    GoodsAnswers m_answers;
    const DocumentState &m_state;
    const QString &m_number;
    CachedDataSet &m_header;
    CachedDataSet &m_lines;
    const std::unique_ptr<LineEntryRules> &m_lineRules;
    DocumentSession &m_rulesSession;
    LineTotals m_totals;
    bool m_recalculate = true;
    bool m_packagesBusy = false;
    bool m_accumulate = true;
};
