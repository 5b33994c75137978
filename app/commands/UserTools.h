#pragma once

// The user's tools: external programs hung into the Tools menu, kept in
// <data>/Data/Tools/Items.txt, and the small form that edits one of them.

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qx {

// One tool. The title is the menu caption.
struct TToolItem
{
    QString Title;
    QString Program;    // the program file to start
    QString Folder;     // its working folder
    QString Parameters; // "[CurrentDocument]" stands for the active document's file name
    bool RunAsCommand = false; // console output goes to the message pane
    bool Reload = false;       // reload the active document when the command ends

    bool operator==(const TToolItem &) const = default;
};
using TToolList = std::vector<TToolItem>;

// <dataFolder>/Data/Tools/Items.txt
QString ToolsFilePath(const QString &dataFolder);

// The records of a tools file's text. A record starts at a line "#" and takes
// up to six lines after it (title, program, folder, parameters, run flag,
// reload flag); the next "#" or the end of the text ends it early, leaving
// the rest empty. Lines before the first "#" and between records are skipped;
// lines compare whole and with case, and a flag is set only by exactly "1".
TToolList ParseToolsList(const QStringList &lines);
// The file's bytes decoded: UTF-16 LE or BE or UTF-8 by their byte-order
// marks, else the system ANSI code page; split at CR LF, LF or CR.
QStringList ToolsFileLines(const QByteArray &bytes);
// A missing or unreadable file gives an empty list.
TToolList ReadToolsFile(const QString &path);

// The file's bytes: UTF-16 LE with the mark FF FE, eight CR LF lines a record
// ("#", title, program, folder, parameters, "1"/"0", "1"/"0", empty). An
// empty list gives the mark alone.
QByteArray ToolsFileBytes(const TToolList &tools);
// Writes the list, making the folder first; the old file stays whole when the
// write fails. Returns an empty string, or what failed.
QString WriteToolsFile(const QString &path, const TToolList &tools);

// "Tools Item...": title, program, folder, parameters and the two flags of
// one tool. "Reload current document" can be ticked only with "Run as command".
class TToolItemForm : public QDialog
{
    Q_OBJECT
public:
    explicit TToolItemForm(QWidget *parent = nullptr);

    void SetItem(const TToolItem &item);
    TToolItem Item() const;
    // Texts from the language file (empty defaults blank a missing caption).
    void ApplyLanguage();

    QLineEdit *txtTitle, *txtProgram, *txtDir;
    QComboBox *cboParam;
    QCheckBox *cbRun, *cbReload;
    QPushButton *btnOk, *btnCancel, *btnBrowse;

private:
    void cbRunClick();
    void btnBrowseClick();
    QLabel *FLabels[4] = {};
};

} // namespace qx
