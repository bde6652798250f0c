#pragma once

#include <QString>

// The caption of most notices and questions; a message without a caption of its own says "提示".
inline const QString kNoticeCaption = QStringLiteral("提示：");
