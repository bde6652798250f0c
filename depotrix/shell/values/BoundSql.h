#pragma once

#include <QString>
#include <QVariantList>

// A piece of a WHERE clause together with the values its '?' placeholders take, in order.
struct BoundSql {
    QString text;
    QVariantList params;
};
