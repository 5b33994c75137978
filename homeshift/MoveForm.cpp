/*
 * Lets the user move settings and data from the program folder to the user data folder, in a
 * window of two pages. A fixed table gives each item's name, kind and texts, and the same index
 * picks its row of widgets. Going on to the second page unticks what does not exist; the move then
 * works through the ticked rows in order and shows each outcome as a picture. The window refuses
 * to close while a move runs, and closes by itself if it is shown with nothing to move. Its
 * position is kept in a file in the user data folder.
 */
#include "homeshift/MoveForm.h"

#include "homeshift/MoveItem.h"
#include "homeshift/StatusPictures.h"
#include "platform/AppPaths.h"
#include "platform/ShellFileOperation.h"
#include "platform/WindowPlace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qx {

namespace {

// The screens' available areas, the primary one first.
QList<QRect> ScreenAreas()
{
    QList<QRect> areas;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas << primary->availableGeometry();
    // The primary screen was added above, so it is left out here and appears once.
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            areas << screen->availableGeometry();
    return areas;
}

struct TItem
{
    const char *Caption;
    // Relative to the program folder; ItemExists and MoveClick build the full path from it.
    const char *Name;
    // Decides whether ItemExists looks for a file or for a folder.
    bool IsFile;
    const char *Description;
    const char *ObjectName;
};

// In the order they are shown and moved.
constexpr TItem kItems[TMoveForm::ItemCount] = {
    {"Settings", "Scrivo.ini", true, "User settings stored in Scrivo.ini", "cbSettings"},
    {"Data folder", "Data", false,
     "FTP addresses, keyboard shortcuts, certificates left in the folder...", "cbData"},
    {"Home folder", "Home", false, "Files used in the home tab, that might be left.", "cbHome"},
    {"Language folder", "Language", false, "Remaining language files left in the folder.",
     "cbLanguage"},
    {"Skins folder", "skins", false, "Skin files you installed manually, left in this folder.",
     "cbSkins"},
    {"Syntax folder", "Syntax", false, "Syntax files you've created yourself, left in this folder.",
     "cbSyntax"},
    {"Templates folder", "Templates", false, "Your own document templates.", "cbTemplates"},
    {"Dictionaries folder", "Dictionaries", false,
     "Dictionaries you've installed yourself and are left in the folder.", "cbDictionaries"},
};

QLabel *Heading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label->setFont(f);
    return label;
}

QLabel *Text(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

QLabel *Picture(const QPixmap &pixmap)
{
    auto *label = new QLabel;
    label->setPixmap(pixmap);
    // The size is taken in device-independent units, so a pixmap made for a high-density screen
    // does not come out too large.
    label->setFixedSize(pixmap.deviceIndependentSize().toSize());
    // Hidden explicitly, because ItemPicture takes each picture that is not hidden as the row's
    // state.
    label->hide();
    return label;
}

} // namespace

TMoveForm::TMoveForm(QWidget *parent)
    : TMoveForm(platform::ProgramFolder(), platform::UserDataFolder(), parent)
{
}

// Cleaning the paths drops a trailing slash, so the code below can add '/' and a name: "/apps/x/"
// is kept as "/apps/x" and gives "/apps/x/Data".
TMoveForm::TMoveForm(const QString &programFolder, const QString &userDataFolder, QWidget *parent)
    : QWidget(parent), FProgramFolder(QDir::cleanPath(programFolder)),
      FUserDataFolder(QDir::cleanPath(userDataFolder))
{
    setObjectName(QStringLiteral("MoveForm"));
    setWindowTitle(QStringLiteral("Move wizard..."));
    // Has to come before the rest, which uses FPages and takes the window's size from the layouts
    // made here. A stacked widget's size hint covers its largest page, so the fixed size suits
    // both pages.
    BuildWindow();
    FPages->setCurrentIndex(0);
    // A fixed border: the wizard's pages are laid out for one size.
    setFixedSize(sizeHint().expandedTo(QSize(500, 0)));
    // Placed before the window exists, so that the window manager puts the frame there.
    move(platform::WindowPlace(platform::ReadWindowPlace(PlaceFile()), size(), ScreenAreas()));
}

QString TMoveForm::PlaceFile() const
{
    return FUserDataFolder + QStringLiteral("/Homeshift.ini");
}

// The index is not checked and must be from 0 to ItemCount - 1.
QString TMoveForm::ItemName(int index)
{
    return QString::fromLatin1(kItems[index].Name);
}

void TMoveForm::BuildWindow()
{
    FPages = new QStackedWidget;
    FPages->addWidget(BuildIntroPage());
    FPages->addWidget(BuildSelectPage());

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    btnNext = new QPushButton(QStringLiteral("Next"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnMove = new QPushButton(QStringLiteral("Move"));
    btnMove->setObjectName(QStringLiteral("btnMove"));
    // Hidden explicitly, as showing the window would otherwise show this button along with its
    // other children.
    btnMove->hide();
    btnDone = new QPushButton(QStringLiteral("Done"));
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->hide();
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    connect(btnNext, &QPushButton::clicked, this, &TMoveForm::NextClick);
    connect(btnMove, &QPushButton::clicked, this, &TMoveForm::MoveClick);
    connect(btnDone, &QPushButton::clicked, this, &QWidget::close);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);

    // Next, Move and Done share one place: only one of them is ever shown.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnNext);
    buttons->addWidget(btnMove);
    buttons->addWidget(btnDone);
    buttons->addWidget(btnCancel);

    // The widgets above were made without a parent. Putting them into the window's layout makes
    // them its children, so they are deleted with it.
    auto *main = new QVBoxLayout(this);
    main->addWidget(FPages, 1);
    main->addWidget(line);
    main->addLayout(buttons);
}

QWidget *TMoveForm::BuildIntroPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(Heading(QStringLiteral("Move settings and user data")));
    v->addSpacing(6);
    v->addWidget(Text(QStringLiteral("If you are updating from a previous version you should "
                                     "move your settings and user data to the new data folder:")));

    // The folder the data goes to, in a cream box.
    auto *box = new QLabel(QDir::toNativeSeparators(FUserDataFolder) + QDir::separator());
    box->setObjectName(QStringLiteral("lblTarget"));
    box->setWordWrap(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setStyleSheet(QStringLiteral("QLabel { background: #fff8dc; color: #000000; "
                                      "border: 1px solid #d8c9a3; padding: 8px; }"));
    v->addWidget(box);
    v->addWidget(Text(QStringLiteral("You don't have to use this wizard to move your data. You "
                                     "can always copy/move the data manually at a later time.")));
    v->addStretch();
    // Starts unticked, so a move runs without questions unless the user asks for them. MoveClick
    // reads the box when the move starts, though this page is no longer on view by then.
    cbConfirm = new QCheckBox(QStringLiteral("Always ask for confirmations. (Not recommended)"));
    cbConfirm->setObjectName(QStringLiteral("cbConfirm"));
    v->addWidget(cbConfirm);
    return page;
}

QWidget *TMoveForm::BuildSelectPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(Heading(QStringLiteral("Select data")));
    v->addSpacing(6);
    v->addWidget(Text(QStringLiteral("Select the data you want to move.")));
    v->addSpacing(4);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    // Keeps room for a picture while all of them are hidden, so the captions do not shift when the
    // first one appears.
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < ItemCount; ++i) {
        TRow &row = FRows[i];
        row.Check = new QCheckBox(QString::fromLatin1(kItems[i].Caption));
        row.Check->setObjectName(QString::fromLatin1(kItems[i].ObjectName));
        row.Check->setChecked(true);
        QFont bold = row.Check->font();
        bold.setBold(true);
        row.Check->setFont(bold);

        auto *description = new QLabel(QString::fromLatin1(kItems[i].Description));
        // The left margin is the height of the check box, which indents the description under the
        // caption.
        description->setContentsMargins(row.Check->sizeHint().height(), 0, 0, 6);

        // The three pictures sit in the same cell; at most one is shown.
        row.ImgWorking = Picture(WorkingPicture());
        row.ImgDone = Picture(DonePicture());
        row.ImgError = Picture(ErrorPicture());
        row.ImgSkipped = Picture(SkippedPicture());
        row.ImgSkipped->setToolTip(QStringLiteral("Not moved: you chose to keep what was in the way."));
        // Each item takes two grid rows, the check box above its description: item 3 has rows 6
        // and 7.
        const int r = i * 2;
        for (QLabel *img : {row.ImgWorking, row.ImgDone, row.ImgError, row.ImgSkipped})
            grid->addWidget(img, r, 0, Qt::AlignCenter);
        grid->addWidget(row.Check, r, 1);
        grid->addWidget(description, r + 1, 1);
    }
    v->addLayout(grid);
    v->addStretch();
    return page;
}

int TMoveForm::CurrentPage() const
{
    return FPages->currentIndex();
}

bool TMoveForm::ItemExists(int index) const
{
    const QFileInfo info(FProgramFolder + u'/' + ItemName(index));
    // The kind has to match as well: a folder named like the settings file does not count as that
    // item.
    return kItems[index].IsFile ? info.isFile() : info.isDir();
}

TMoveForm::TPicture TMoveForm::ItemPicture(int index) const
{
    const TRow &row = FRows[index];
    // Tests isHidden, not isVisible: a label on a page that is not on view is never visible, but
    // isHidden still tells whether it was itself hidden.
    if (!row.ImgWorking->isHidden())
        return PictureWorking;
    if (!row.ImgDone->isHidden())
        return PictureDone;
    if (!row.ImgError->isHidden())
        return PictureError;
    if (!row.ImgSkipped->isHidden())
        return PictureSkipped;
    return PictureNone;
}

// Sets all four pictures each time, so showing one takes away the one before, and PictureNone
// clears the row.
void TMoveForm::ShowPicture(int index, TPicture picture)
{
    const TRow &row = FRows[index];
    row.ImgWorking->setVisible(picture == PictureWorking);
    row.ImgDone->setVisible(picture == PictureDone);
    row.ImgError->setVisible(picture == PictureError);
    row.ImgSkipped->setVisible(picture == PictureSkipped);
}

void TMoveForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    for (int i = 0; i < ItemCount; ++i) {
        if (ItemExists(i)) {
            // One existing item is enough. The flag also tells closeEvent that the wizard was
            // really offered; without it no position is saved.
            FOffered = true;
            return;
        }
    }
    // Nothing to move: the wizard has nothing to offer.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TMoveForm::closeEvent(QCloseEvent *event)
{
    // A move in progress runs to its end, as it cannot be undone half-way.
    if (FMoving) {
        event->ignore();
        return;
    }
    // Where the user had the wizard is where it comes up next time.
    if (FOffered && !isMinimized())
        platform::WriteWindowPlace(PlaceFile(), pos());
    QWidget::closeEvent(event);
}

void TMoveForm::NextClick()
{
    FPages->setCurrentIndex(1);
    btnNext->hide();
    btnMove->show();
    btnMove->setDefault(true);
    // The folders are looked at now, not when the page was built. An item that is missing is
    // unticked, which makes MoveClick pass over it, and disabled, so that it cannot be ticked
    // again.
    for (int i = 0; i < ItemCount; ++i) {
        if (!ItemExists(i)) {
            FRows[i].Check->setChecked(false);
            FRows[i].Check->setEnabled(false);
        }
    }
}

void TMoveForm::MoveClick()
{
    // Events can be handled during the pause below, so a second call must not start another move
    // inside the first.
    if (FMoving)
        return;
    FMoving = true;
    btnMove->setEnabled(false);
    btnCancel->setEnabled(false);

    const bool confirm = cbConfirm->isChecked();
    // Parents are created too: a fresh account may lack the configuration folder itself.
    if (!QFileInfo(FUserDataFolder).isDir())
        QDir().mkpath(FUserDataFolder);
    const QString target = FUserDataFolder + u'/';
    // With confirmations wanted no flag is set; otherwise progress, questions and error messages
    // are all turned off, and the row's picture is what reports the outcome.
    const unsigned flags = confirm
                               ? 0u
                               : unsigned(platform::ShellSilent | platform::ShellNoConfirmation |
                                          platform::ShellNoErrorUi);

    for (int i = 0; i < ItemCount; ++i) {
        if (!FRows[i].Check->isChecked())
            continue;
        ShowPicture(i, PictureWorking);
        // Painted at once, because the loop does not return to the event loop, where an ordinary
        // update would wait until after the move.
        repaint();
        if (FStepDelay > 0) {
            QEventLoop pause;
            QTimer::singleShot(FStepDelay, &pause, &QEventLoop::quit);
            // The local loop keeps the window painted during the pause but holds back mouse and
            // keyboard input until it ends.
            pause.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // The outcome only changes this row's picture; the loop goes on with the next item even
        // after a failure.
        switch (MoveItem(FProgramFolder + u'/' + ItemName(i), target, flags, this)) {
        case TMoveResult::Moved: ShowPicture(i, PictureDone); break;
        case TMoveResult::Skipped: ShowPicture(i, PictureSkipped); break;
        case TMoveResult::Failed: ShowPicture(i, PictureError); break;
        }
    }

    btnMove->hide();
    btnMove->setEnabled(true);
    btnDone->show();
    btnDone->setDefault(true);
    btnCancel->setEnabled(true);
    // Until this is cleared closeEvent refuses to close the window, so Done and Cancel depend on
    // it.
    FMoving = false;
}

} // namespace qx
