#pragma once

// Folder favourites: the file ExpFavorites.txt ("name|folder" per line,
// UTF-16 little-endian with a byte-order mark, CR LF after every line) and
// the small dialog that edits it. Lines without "|" are no favourites but
// are kept and written back unchanged.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace qx {

// The favourites file below the data folder.
QString FavoritesFile(const QString &dataFolder);
// The file's lines (byte-order mark detected: UTF-16 either way, UTF-8,
// else the ANSI code page); none when it does not exist or cannot be read.
QStringList LoadFavoriteLines(const QString &fileName);
// Writes the lines (the folder is made when missing); an empty string on
// success, else what failed.
QString SaveFavoriteLines(const QString &fileName, const QStringList &lines);

struct TFavorite
{
    QString Name;   // before the first "|"
    QString Folder; // everything after it
    int Line = -1;  // index in the file's lines
};
// The favourites among the lines, in file order.
QList<TFavorite> FavoritesOf(const QStringList &lines);
// The line of a new favourite.
QString FavoriteLine(const QString &name, const QString &folder);
// Sorts every line, those without "|" included, case-insensitively in the
// locale's order.
void SortFavoriteLines(QStringList &lines);

// The favourites editor: renames, repoints, sorts and removes entries of a
// list that belongs to the caller, in place; the caller saves on OK.
class TEditFavoritesForm : public QDialog
{
    Q_OBJECT
public:
    // `text` looks up the captions ((section, key, default) -> text).
    TEditFavoritesForm(QWidget *owner, QStringList &list,
                       std::function<QString(const QString &, const QString &, const QString &)> text = {});

    void FillList();
    void lbItemsClick();
    void btnModifyClick();
    void btnSortClick();
    void btnDeleteClick();

    QListWidget *lbItems = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtFolder = nullptr;
    QPushButton *btnModify = nullptr, *btnSort = nullptr, *btnDelete = nullptr, *btnOk = nullptr,
                *btnCancel = nullptr;

private:
    void ApplyLanguage(const std::function<QString(const QString &, const QString &, const QString &)> &text);
    // The list index of the entry shown in the selected row; -1 without one.
    int SelectedLine() const;

    QStringList &FList;
    QList<int> FRowLines;
};

} // namespace qx
