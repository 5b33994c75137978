#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace qx {

// The wizard window: an introduction page, then a page with one row per
// movable item, each with a check box and a status picture.
class TMoveForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ItemCount = 8;

    enum TPicture
    {
        PictureNone,
        PictureWorking,
        PictureDone,
        PictureError,
        PictureSkipped // the user declined a replacement: left (in part) where it was
    };

    // Moves from the folder of the running program into the per-user data folder.
    explicit TMoveForm(QWidget *parent = nullptr);
    // Moves from `programFolder` into `userDataFolder`.
    TMoveForm(const QString &programFolder, const QString &userDataFolder,
              QWidget *parent = nullptr);

    QString ProgramFolder() const { return FProgramFolder; }
    QString UserDataFolder() const { return FUserDataFolder; }
    // Where the window's place is kept between starts.
    QString PlaceFile() const;

    // Name of item `index` relative to the program folder ("Scrivo.ini", "Data", ...).
    static QString ItemName(int index);
    QCheckBox *ItemCheckBox(int index) const { return FRows[index].Check; }
    TPicture ItemPicture(int index) const;

    // The pause after showing an item's working picture (200 ms).
    void SetStepDelay(int milliseconds) { FStepDelay = milliseconds; }

    int CurrentPage() const;

public slots:
    void NextClick();
    void MoveClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct TRow
    {
        QCheckBox *Check = nullptr;
        QLabel *ImgWorking = nullptr;
        QLabel *ImgDone = nullptr;
        QLabel *ImgError = nullptr;
        QLabel *ImgSkipped = nullptr;
    };

    void BuildWindow();
    QWidget *BuildIntroPage();
    QWidget *BuildSelectPage();
    bool ItemExists(int index) const;
    void ShowPicture(int index, TPicture picture);

    QString FProgramFolder;
    QString FUserDataFolder;
    int FStepDelay = 200;
    bool FMoving = false;
    bool FOffered = false; // shown with something to move

    QStackedWidget *FPages = nullptr;
    QCheckBox *cbConfirm = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnMove = nullptr;
    QPushButton *btnDone = nullptr;
    std::array<TRow, ItemCount> FRows;
};

} // namespace qx
