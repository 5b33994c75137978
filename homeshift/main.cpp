/*
 * Starts Qt, shows one TMoveForm and returns the exit code of the event loop.
 */
#include "homeshift/MoveForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("homeshift"));
    QApplication::setApplicationDisplayName(QStringLiteral("Move Data"));
    qx::TMoveForm form;
    form.show();
    return app.exec();
}
