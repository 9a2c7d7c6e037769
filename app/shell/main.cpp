#include "rawforge.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RawforgeInit();
    QDialog window;
    window.setWindowTitle(QStringLiteral("Lumeta Image Viewer Utility"));
    window.resize(620, 460);
    window.show();
    return app.exec();
}
