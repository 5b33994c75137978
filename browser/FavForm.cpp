/*
 * Shows a folder of shortcut files as a tree and turns clicks into page visits. The folder itself
 * is the store: Add writes a new file there, and the file system model watches the folder and
 * brings it into the tree, so no separate list has to be kept in step. A click reads the file anew
 * and sends its address to the start page through the host. Without a host the panel still shows
 * the tree and opens sub-folders.
 */
#include "browser/FavForm.h"

#include "browser/BrowserBars.h"
#include "browser/BrowserHost.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace qx {

// Missing files, folders and files above 1 MiB (1,048,576 bytes) give an empty address without
// being loaded, so a click on some large stray file does not stall the panel.
QString ReadShortcutUrl(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > 1024 * 1024)
        return {};
    platform::TMemIniFile ini;
    ini.Load(path);
    return ini.ReadString(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), QString()).trimmed();
}

// Works in steps: replace bad characters, drop leading dots, cut to 100 characters, then look for
// a free name. "a/b: c?" becomes "a_b_ c_.url".
QString FavoriteFileName(const QString &folder, const QString &title)
{
    QString name;
    for (const QChar c : title.trimmed()) {
        const bool bad = c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c);
        name += bad ? QLatin1Char('_') : c;
    }
    // A leading dot would make the file hidden, and the tree's filter does not list hidden files.
    // A title of dots alone ends up empty and takes the default name below.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.left(100).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Favorite");
    QString path = folder + QLatin1Char('/') + name + QStringLiteral(".url");
    // Numbering starts at 2, as the plain name counts as the first: with "News.url" and "News
    // (2).url" present the result is "News (3).url".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + name + QStringLiteral(" (%1).url").arg(n);
    return path;
}

QString WriteShortcut(const QString &path, const QString &url)
{
    QString clean = url;
    // A line break in the address would end the URL line and let the rest be read as further
    // entries; "x\nA=1" is written as "xA=1".
    clean.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QByteArray text = "[InternetShortcut]\r\nURL=" + clean.toUtf8() + "\r\n";
    return platform::WriteFileAtomically(path, text);
}

TQxFavForm::TQxFavForm(IQxBrowserHost *host, const QString &folder, QWidget *parent)
    : QWidget(parent), FHost(host), FFolder(folder)
{
    setObjectName(QStringLiteral("FavoritesForm"));
    // Must come before the model looks the folder up: a missing folder has no valid index, and the
    // tree would then start at the top of the file system.
    QDir().mkpath(FFolder);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout *row = nullptr;
    ElToolbar11 = NewToolbar(this, QStringLiteral("ElToolbar11"), &row);
    tbFavAdd = NewToolButton(ElToolbar11, QStringLiteral("tbFavAdd"), QStringLiteral("Add"), QStringLiteral("Add to favorites"));
    tbFavEdit = NewToolButton(ElToolbar11, QStringLiteral("tbFavEdit"), QStringLiteral("Organize"),
                              QStringLiteral("Organize favorites"));
    row->addWidget(tbFavAdd);
    row->addWidget(tbFavEdit);
    row->addStretch(1);
    column->addWidget(ElToolbar11);

    FModel = new QFileSystemModel(this);
    FModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    FModel->setRootPath(FFolder);
    ShellTreeFav = new QTreeView(this);
    ShellTreeFav->setObjectName(QStringLiteral("ShellTreeFav"));
    ShellTreeFav->setModel(FModel);
    ShellTreeFav->setRootIndex(FModel->index(FFolder));
    // Column 0 holds the name; the size, type and date columns are hidden.
    for (int column = 1; column < FModel->columnCount(); ++column)
        ShellTreeFav->hideColumn(column);
    ShellTreeFav->header()->hide();
    ShellTreeFav->setIndentation(19);
    ShellTreeFav->setRootIsDecorated(false);
    // ShellTreeFavClick already opens and closes folders, so the tree's own double-click handling
    // would toggle them once more.
    ShellTreeFav->setExpandsOnDoubleClick(false);
    column->addWidget(ShellTreeFav, 1);
    Panel21 = new QFrame(this);
    Panel21->setObjectName(QStringLiteral("Panel21"));
    Panel21->setFixedHeight(3);
    column->addWidget(Panel21);

    connect(ShellTreeFav, &QTreeView::clicked, this, &TQxFavForm::ShellTreeFavClick);
    connect(tbFavAdd, &QToolButton::clicked, this, [this] { tbFavAddClick(); });
    connect(tbFavEdit, &QToolButton::clicked, this, &TQxFavForm::tbFavEditClick);
    // Comes last because it sets the hints of buttons that must exist by now.
    ApplyLanguage();
}

// Without a host the English hints given in the constructor stay.
void TQxFavForm::ApplyLanguage()
{
    if (!FHost)
        return;
    tbFavAdd->setToolTip(FHost->Text(QStringLiteral("Hints"), QStringLiteral("207"), QStringLiteral("Add to favorites")));
    tbFavEdit->setToolTip(FHost->Text(QStringLiteral("Hints"), QStringLiteral("208"), QStringLiteral("Organize favorites")));
}

void TQxFavForm::ApplyColors(const QColor &startColor, const QColor &endColor)
{
    SetToolbarGradient(ElToolbar11, startColor, endColor, !FHost || !FHost->SkinEnabled());
    // An invalid colour leaves the strip's earlier style in place. The object name in the selector
    // keeps the style off other frames.
    if (startColor.isValid())
        Panel21->setStyleSheet(QStringLiteral("QFrame#Panel21 { background: %1; }").arg(startColor.name()));
}

// A file without an address is ignored, and the start page is not brought forward for it.
void TQxFavForm::ShellTreeFavClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (FModel->isDir(index)) {
        ShellTreeFav->setExpanded(index, !ShellTreeFav->isExpanded(index));
        return;
    }
    const QString url = ReadShortcutUrl(FModel->filePath(index));
    if (url.isEmpty() || !FHost)
        return;
    FHost->ShowHomePage();
    FHost->NavigateStartPage(url);
}

// Returns empty for each way out without a file: start page not in front, unsuitable address,
// cancelled box or failed write. Just the last one shows a message.
QString TQxFavForm::tbFavAddClick()
{
    if (!FHost || !FHost->HomePageShown())
        return {};
    const QString address = FHost->StartPageAddress().trimmed();
    // For "local: name" the scheme is "local", and text without a scheme gives an empty one;
    // neither is in the list below. Lower case lets "HTTP" match.
    const QString scheme = QUrl(address).scheme().toLower();
    // The box names the start page's own files as "local: name"; those and
    // other texts that are no address are not kept.
    if (address.isEmpty() || !QStringList{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                          QStringLiteral("file")}.contains(scheme))
        return {};
    // The title, or the address when the page has none, is the suggestion in the box, and AskText
    // replaces it with the user's text.
    QString title = FHost->StartPageTitle();
    if (title.isEmpty())
        title = address;
    if (!FHost->AskText(QStringLiteral("Add to favorites"), QStringLiteral("Name"), title))
        return {};
    const QString path = FavoriteFileName(FFolder, title);
    const QString error = WriteShortcut(path, address);
    if (!error.isEmpty()) {
        FHost->ShowMessage(error);
        return {};
    }
    return path;
}

void TQxFavForm::tbFavEditClick()
{
    if (FHost)
        FHost->OpenFolder(FFolder);
}

} // namespace qx
