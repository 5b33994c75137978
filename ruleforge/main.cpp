/*
 * Shows the main window, then hands it the arguments behind the program name and runs the event
 * loop.
 */
#include "ruleforge/SynForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ruleforge"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ruleforge"));
    qx::TSynForm form;
    form.show();
    form.OpenCommandLine(QApplication::arguments().mid(1));
    return app.exec();
}
