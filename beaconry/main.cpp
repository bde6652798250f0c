#include "common/ProgramFolder.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString programFolder = resolveProgramFolder(app.arguments(), QApplication::applicationDirPath());
    QLabel window(programFolder);
    window.setWindowTitle(QStringLiteral("Beaconry"));
    window.show();
    return app.exec();
}
