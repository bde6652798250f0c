/*
 * Reuses the category editor for the goods categories. It captions the editor with the account
 * set's goods word plus "类别" and gives it its own object name.
 */
#include "depotrix/masterdata/ui/GoodsCategoryForm.h"

#include "depotrix/shell/session/LoginState.h"

GoodsCategoryForm::GoodsCategoryForm(Database &db, const LoginState &state, MessageSink &messages, QWidget *parent)
    : CategoryEditorForm(db, messages, CategoryKind::goodsCategories(), state.goodsWord + QStringLiteral("类别"),
                         state.inOutPath, parent)
{
    setObjectName(QStringLiteral("FormZL_SPLB"));
}
