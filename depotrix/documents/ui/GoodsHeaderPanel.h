#pragma once

#include <QWidget>

#include <functional>

class CachedDataSet;
class QLabel;
class QLineEdit;
class QToolButton;
struct LoginState;

// The goods of a split or assembly header: code with its picker, batch (with a picker where the
// kind has one), quantity, and what the goods row and the document say of them (name, unit, two
// attributes, price and amount; the price and amount stay hidden from operators who may not see
// costs). It follows the header dataset by itself; what the user types goes to the callbacks.
class GoodsHeaderPanel : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &)> goodsTyped;
        std::function<void()> pickGoods;
        std::function<void(const QString &)> batchTyped;
        std::function<void()> pickBatch; // empty: no batch picker
        std::function<void(const QString &)> quantityTyped;
    };

    GoodsHeaderPanel(CachedDataSet &header, const LoginState &login, const QString &goodsCaption,
                     const QString &quantityCaption, const QString &priceCaption, const QString &amountCaption,
                     Actions actions, QWidget *parent = nullptr);

    QLineEdit *goodsBox() const { return m_goods; }
    QLineEdit *batchBox() const { return m_batch; }
    QLineEdit *quantityBox() const { return m_quantity; }
    void refresh();

private:
    QString stored(const char *column) const;

    CachedDataSet &m_header;
    Actions m_actions;
    QLineEdit *m_goods = nullptr;
    QLineEdit *m_batch = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_unit = nullptr;
    QLabel *m_attribute1 = nullptr;
    QLabel *m_attribute2 = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_amount = nullptr;
    bool m_refreshing = false;
};
