#include "common/ProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString programFolder = resolveProgramFolder(app.arguments(), QApplication::applicationDirPath());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Depotrix"));
    window.setCentralWidget(new QLabel(programFolder));
    window.show();
    return app.exec();
}
