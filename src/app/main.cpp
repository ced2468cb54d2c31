#include "palvrin.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Palvrin window;
    window.show();
    return app.exec();
}
