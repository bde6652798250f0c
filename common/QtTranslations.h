#pragma once

class QCoreApplication;

// Qt's own texts (standard buttons such as 确定/是/否/取消, the file, print and colour dialogs) in
// Chinese like the rest of the program: installs Qt's qtbase_zh_CN translation from Qt's
// translations folder. False, and Qt's English texts, when that translation is not installed.
bool installQtChineseTranslations(QCoreApplication &app);
