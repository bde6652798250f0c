/*
 * Binds one goods item and warehouse to a picture store. The store's mode comes from the login's
 * picture-storage setting, and its folder is the picture folder of the program folder. Reads go
 * through the store inside guarded, so failures are reported rather than thrown. Each changing
 * command first calls refused(), which checks the SPTZ right afresh on every call.
 */
#include "depotrix/masterdata/pictures/GoodsPictureController.h"

#include "depotrix/masterdata/pictures/PictureCaption.h"
#include "depotrix/masterdata/pictures/PictureFiles.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Guarded.h"

GoodsPictureController::GoodsPictureController(Database &db, const LoginState &state, MessageSink &messages,
                                               const QString &programFolder, QString goodsCode, QString warehouse)
    : m_db(db), m_state(state), m_messages(messages),
      m_store(db, pictureStorageFromSetting(state.pictureStorage), pictureFolder(programFolder)),
      m_goodsCode(std::move(goodsCode)), m_warehouse(std::move(warehouse))
{
}

QString GoodsPictureController::caption() const
{
    return goodsPictureCaption(m_db, m_state, m_goodsCode, m_warehouse);
}

QImage GoodsPictureController::picture() const
{
    QImage image;
    // A failed read is reported and leaves the null image, which callers show as no picture.
    guarded(m_messages, QStringLiteral("读取图片"), [&] { image = m_store.picture(m_goodsCode); });
    return image;
}

bool GoodsPictureController::refused()
{
    return lacksOtherRight(m_db, m_state, rightkey::SPTZ, m_messages);
}

bool GoodsPictureController::mayChange()
{
    return !refused();
}

bool GoodsPictureController::choosePicture(const QString &path)
{
    if (refused() || path.isEmpty())
        return false;
    return guarded(m_messages, QStringLiteral("选择图片"), [&] { m_store.storeFile(m_goodsCode, path); });
}

bool GoodsPictureController::deletePicture()
{
    if (refused())
        return false;
    bool removed = false;
    // removed stays false when the removal throws; it is true only when the store found a row or a
    // file to remove.
    guarded(m_messages, QStringLiteral("删除图片"), [&] { removed = m_store.remove(m_goodsCode); });
    return removed;
}
