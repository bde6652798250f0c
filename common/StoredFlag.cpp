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

QString flagText(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}
