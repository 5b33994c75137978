// qx-start-floor: what a bare Qt Widgets program costs to show a file, the
// floor under the start-up benchmark. A main window with a plain text
// widget holding FILE, shown and left to the event loop like any program;
// startup.py preloads the first-paint probe into it to time its first
// painted frame just as it times scrivo's.
//
//   qx-start-floor FILE

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QMainWindow window;
    auto *editor = new QPlainTextEdit(&window);
    editor->setPlainText(QString::fromUtf8(file.readAll()));
    window.setCentralWidget(editor);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
