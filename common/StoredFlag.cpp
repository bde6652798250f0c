#include "common/StoredFlag.h"

bool isFlagOn(QStringView text)
{
    const QStringView flag = text.trimmed();
    return flag.compare(u"T", Qt::CaseInsensitive) == 0 || flag.compare(u"Y", Qt::CaseInsensitive) == 0;
}

bool isFlagOn(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QString>())
        return isFlagOn(QStringView(*static_cast<const QString *>(value.constData())));
    return isFlagOn(QStringView(value.toString()));
}

// Trimmed and upper-cased the value no longer carries the column's own comparison (NOCASE, citext),
// so the test is the same plain text comparison on both engines.
QString flagOnCondition(const QString &column)
{
    return QStringLiteral("UPPER(TRIM(%1)) IN ('T', 'Y')").arg(column);
}

QString flagOffCondition(const QString &column)
{
    return QStringLiteral("COALESCE(UPPER(TRIM(%1)), '') NOT IN ('T', 'Y')").arg(column);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}
