/*
 * Loads the BM_SP rows that typed text matches into a CachedDataSet. When several match, the rows
 * are relabelled for a choice list and the caller's callback picks one. Call loadGoodsMatches
 * first, then resolveGoodsMatches on the same data set.
 */
#include "depotrix/masterdata/GoodsMatches.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/lookup/GoodsTextSearch.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "common/SqlDialect.h"

namespace {

// Converts the character widths below into the pixel display widths of the choice list.
constexpr int kPixelsPerCharacter = 8;

// The choice list shows these fields only; a field still labelled by its name has not been set up yet.
void labelForChoice(CachedDataSet &matches, const LoginState &state)
{
    // Returns when there is no BM field, or when its caption already differs from its name, so the
    // relabelling runs only once per loaded set.
    const int code = matches.fieldIndex(col::BM);
    // PostgreSQL names the loaded fields in lower case.
    if (code < 0 || matches.field(code).caption().compare(col::BM, Qt::CaseInsensitive) != 0)
        return;
    // The five fields the choice list shows, with their captions and widths in characters.
    const struct {
        const char *name;
        QString label;
        int width; // characters
    } shown[] = {
        {col::BM, QStringLiteral("编码"), 15},        {col::MC, QStringLiteral("名称"), 30},
        {col::SX01, state.attributeLabels.at(0), 20}, {col::SX02, state.attributeLabels.at(1), 20},
        {col::JLDW, QStringLiteral("单位"), 4},
    };
    for (int f = 0; f < matches.fieldCount(); ++f) {
        DataField field = matches.field(f);
        // Each field starts hidden and is shown only if it matches one of the five names.
        field.visible = false;
        for (const auto &s : shown) {
            if (field.name.compare(QString::fromLatin1(s.name), Qt::CaseInsensitive) == 0) {
                field.visible = true;
                field.label = s.label;
                // For example, the name column gets 30 × 8 = 240 pixels.
                field.displayWidth = s.width * kPixelsPerCharacter;
            }
        }
        matches.updateField(f, field);
    }
}

} // namespace

void loadGoodsMatches(Database &db, CachedDataSet &matches, const QString &text, bool exactCode)
{
    if (exactCode) {
        // With exactCode set, only the code is compared.
        matches.load(db, QStringLiteral("SELECT * FROM BM_SP WHERE BM = ? ORDER BY LB, BM"), {text});
        return;
    }
    // The initials condition's parameters follow the two text parameters, matching the order of
    // the placeholders in the SQL.
    const SqlCondition initials = goodsColumnContains(db.dialect(), col::JP, text);
    matches.load(db,
                 QStringLiteral("SELECT * FROM BM_SP WHERE BM = ? OR TM = ? OR (") + initials.sql
                     + QStringLiteral(") ORDER BY LB, BM"),
                 QVariantList{text, text} + initials.params);
}

std::optional<int> resolveGoodsMatches(CachedDataSet &matches, const LoginState &state,
                                       const std::function<std::optional<int>(CachedDataSet &)> &choose,
                                       const std::function<void()> &beep)
{
    // Zero or one row both return 0 without asking, so callers still need to check rowCount.
    if (matches.rowCount() < 2)
        return 0;
    labelForChoice(matches, state);
    if (state.allowBeep && beep)
        beep();
    const std::optional<int> chosen = choose(matches);
    // An index outside the rows is treated like a cancel, and the rows are dropped.
    if (!chosen || *chosen < 0 || *chosen >= matches.rowCount()) {
        matches.clearRows();
        return std::nullopt;
    }
    return chosen;
}
