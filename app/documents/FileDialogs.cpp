/*
 * Runs Qt's open and save dialogs with an encoding list added as an extra row, and hands the
 * choice back through the caller's arguments. Both methods fill the dialog from those arguments,
 * run it, and write back only after confirmation, so a cancel leaves the caller's values as they
 * were. The two lists have seven entries each but different meanings: index 1 is ASCII when
 * opening and UTF-8 when saving, so an index must not pass from one to the other unconverted.
 */
#include "app/documents/FileDialogs.h"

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
    // Needed for the encoding row: only Qt's own widget dialog has a grid layout to put it in.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The encoding list below the file type, as a row of the dialog's grid.
    auto *combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("EncodingList"));
    combo->addItems({QStringLiteral("Auto"), QStringLiteral("ASCII"), QStringLiteral("ANSI"), QStringLiteral("UTF-8"),
                     QStringLiteral("Unicode"), QStringLiteral("Unicode big endian"), QStringLiteral("Binary")});
    // An index outside the list is pulled to its nearest end: -1 selects "Auto", 9 selects
    // "Binary".
    combo->setCurrentIndex(qBound(0, encodingIndex, 6));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        // Read once before adding, as the label itself makes the grid grow; label and list must
        // share one row.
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

QStringList SaveEncodingCaptions()
{
    // The position is the meaning: callers store the index, so reordering these captions would
    // change the encoding saved.
    return {QStringLiteral("ANSI"),    QStringLiteral("UTF-8"),
            QStringLiteral("UTF-8 (w/o BOM)"), QStringLiteral("Unicode"),
            QStringLiteral("Unicode (w/o BOM)"), QStringLiteral("Unicode big endian"),
            QStringLiteral("Unicode big endian (w/o BOM)")};
}

bool TQtFileDialogs::ExecuteSave(TSaveDialogState &state)
{
    QString start = state.FileName;
    // A name that already has a slash keeps its own folder; only a bare one such as "a.txt" is put
    // under InitialDir.
    if (!state.InitialDir.isEmpty() && !start.contains(QLatin1Char('/')))
        start = state.InitialDir + QLatin1Char('/') + start;
    QFileDialog dialog(FParent, state.Title, start, OpenDialogFilter());
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt adds this to a name typed without an extension; an empty suffix adds nothing.
    dialog.setDefaultSuffix(state.DefaultExt);
    auto *combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("EncodingList"));
    combo->addItems(SaveEncodingCaptions());
    combo->setCurrentIndex(qBound(0, state.EncodingIndex, 6));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Encoding:"), &dialog), row, 0);
        grid->addWidget(combo, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    state.FileName = dialog.selectedFiles().constFirst();
    state.EncodingIndex = combo->currentIndex();
    return true;
}

} // namespace qx
