#pragma once

#include "depotrix/masterdata/pictures/GoodsPictureStore.h"

#include <QImage>
#include <QString>

class MessageSink;
struct LoginState;

// The picture dialog of one goods item: its caption, the picture it shows, and the three changing
// commands, each refused (writing nothing) without the special right SPTZ.
class GoodsPictureController {
public:
    // `programFolder` holds the picture folder used in file mode.
    GoodsPictureController(Database &db, const LoginState &state, MessageSink &messages, const QString &programFolder,
                           QString goodsCode, QString warehouse);

    QString caption() const;
    const QString &goodsCode() const { return m_goodsCode; }
    // The stored picture, null when there is none (the dialog shows "无图片(例)").
    QImage picture() const;
    GoodsPictureStore &store() { return m_store; }

    // "拍摄图片" and "选择图片": whether the picture may be changed (told when not).
    bool mayChange();
    // "选择图片": stores the chosen file; false when refused or failed (the user was told).
    bool choosePicture(const QString &path);
    // "删除图片": removes the row and the goods item's picture file.
    bool deletePicture();

private:
    bool refused();

    Database &m_db;
    const LoginState &m_state;
    MessageSink &m_messages;
    GoodsPictureStore m_store;
    QString m_goodsCode;
    QString m_warehouse;
};
