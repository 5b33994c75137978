#pragma once

// The Internet favourites panel: the favourites folder with its sub-folders
// and Internet shortcut files (.url). A click on a shortcut shows its
// address on the start page; Add stores the start page's page as one.

#include <QString>
#include <QWidget>

class QFileSystemModel;
class QFrame;
class QModelIndex;
class QToolButton;
class QTreeView;

namespace qx {

class IQxBrowserHost;

// The address of an Internet shortcut file ([InternetShortcut] URL); empty
// for a file without one.
QString ReadShortcutUrl(const QString &path);

// A file name for a favourite titled `title` in `folder`: characters that
// no file name may hold become "_", and an existing file is never reused.
QString FavoriteFileName(const QString &folder, const QString &title);

// Writes a shortcut file for `url`; empty on success, else what failed.
QString WriteShortcut(const QString &path, const QString &url);

class TQxFavForm : public QWidget
{
    Q_OBJECT
public:
    TQxFavForm(IQxBrowserHost *host, const QString &folder, QWidget *parent = nullptr);

    QString FavoritesFolder() const { return FFolder; }
    void ApplyLanguage();
    void ApplyColors(const QColor &startColor, const QColor &endColor);

    void ShellTreeFavClick(const QModelIndex &index);
    // Adds the start page's page; the path written, empty when nothing was.
    QString tbFavAddClick();
    void tbFavEditClick();

    QFrame *ElToolbar11 = nullptr, *Panel21 = nullptr;
    QToolButton *tbFavAdd = nullptr, *tbFavEdit = nullptr;
    QTreeView *ShellTreeFav = nullptr;

private:
    IQxBrowserHost *FHost;
    QString FFolder;
    QFileSystemModel *FModel = nullptr;
};

} // namespace qx
