/*
 * Asks the user for a file to open or save through Qt's file dialogs, with one filter list for
 * both. Results go back through the reference arguments, which are written only after an accepted
 * choice, so cancelling leaves the caller's values alone.
 */
#include "app/FileDialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace qx {

QString OpenDialogFilter()
{
    return QStringLiteral("All Files (*);;Pascal (*.pas);;Java (*.java);;"
                          "C/C++/C#/Header (*.c *.cpp *.cs *.h);;Visual Basic (*.bas);;"
                          "Html/Htm/CSS (*.html *.htm *.css);;Text Files (*.txt *.nfo)");
}

bool TQtFileDialogs::OpenFileName(QString &fileName, int &encodingIndex)
{
    QFileDialog dialog(FParent, QString(), fileName, OpenDialogFilter());
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    // Only Qt's own dialog has a widget layout to extend; a native one would have no place for the
    // encoding row.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The encoding list below the file type, as a row of the dialog's grid.
    auto *combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("EncodingList"));
    combo->addItems({QStringLiteral("Auto"), QStringLiteral("ASCII"), QStringLiteral("ANSI"), QStringLiteral("UTF-8"),
                     QStringLiteral("Unicode"), QStringLiteral("Unicode big endian"), QStringLiteral("Binary")});
    // Seven entries, indexes 0 to 6: a passed 9 selects 6, and -1 selects 0.
    combo->setCurrentIndex(qBound(0, encodingIndex, 6));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        // Read before either widget is added, so label and list share the new last row.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Encoding:"), &dialog), row, 0);
        grid->addWidget(combo, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    encodingIndex = combo->currentIndex();
    return true;
}

bool TQtFileDialogs::SaveFileName(QString &fileName)
{
    const QString chosen = QFileDialog::getSaveFileName(FParent, QString(), fileName, OpenDialogFilter());
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

} // namespace qx
