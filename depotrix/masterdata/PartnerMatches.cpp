/*
 * Loads the partner rows (BM_WLDW) that a list of codes names, and lets the user pick one of
 * several. loadPartnerMatches fills the caller's CachedDataSet, binding one placeholder per code.
 * showPartnerMatches is then called on the same set: labelForChoice hides every column outside its
 * short list and labels the rest, the caller's `show` asks the user, and the set is reloaded on
 * the cursor row's partner alone.
 */
#include "depotrix/masterdata/PartnerMatches.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"

namespace {

constexpr int kPixelsPerCharacter = 8;

// A column is shown only if its name matches an entry of `shown`, ignoring case. A width is given
// in characters: 30 characters become 240 pixels.
void labelForChoice(CachedDataSet &matches)
{
    const struct {
        const char *name;
        const char *label;
        int width; // characters; 0: the grid decides
    } shown[] = {
        {col::BM, "编码", 0},  {col::MC, "名称", 30}, {col::DZ, "地址", 30},
        {col::DH, "电话", 20}, {col::SJ, "手机", 20},
    };
    for (int f = 0; f < matches.fieldCount(); ++f) {
        DataField field = matches.field(f);
        field.visible = false;
        for (const auto &s : shown) {
            // PostgreSQL names the loaded fields in lower case.
            if (field.name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
                field.visible = true;
                field.label = QString::fromUtf8(s.label);
                if (s.width > 0)
                    field.displayWidth = s.width * kPixelsPerCharacter;
            }
        }
        matches.updateField(f, field);
    }
}

} // namespace

void loadPartnerMatches(Database &db, CachedDataSet &matches, const QStringList &codes)
{
    // An empty IN list is not valid SQL, so this query matches nothing but still loads the set
    // with BM_WLDW's columns.
    if (codes.isEmpty()) {
        matches.load(db, QStringLiteral("SELECT * FROM BM_WLDW WHERE 1 = 0"));
        return;
    }
    // Three codes give "?,?,?", and the placeholders are bound to the codes in the same order.
    const QStringList marks(codes.size(), QStringLiteral("?"));
    QVariantList params;
    for (const QString &code : codes)
        params << code;
    matches.load(db, QStringLiteral("SELECT * FROM BM_WLDW WHERE BM IN (%1) ORDER BY BM").arg(marks.join(u',')),
                 params);
}

bool showPartnerMatches(Database &db, CachedDataSet &matches,
                        const std::function<MatchesOutcome(CachedDataSet &)> &show)
{
    if (matches.rowCount() < 2)
        return false;
    labelForChoice(matches);
    const MatchesOutcome outcome = show(matches);
    // A cursor outside the rows leaves the code empty, and the reload then binds an empty code.
    const bool onRow = outcome.cursorRow >= 0 && outcome.cursorRow < matches.rowCount();
    const QString code = onRow ? matches.text(outcome.cursorRow, col::BM) : QString();
    matches.load(db, QStringLiteral("SELECT * FROM BM_WLDW WHERE BM = ?"), {code});
    return !outcome.chosen;
}
