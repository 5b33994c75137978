#pragma once

// The frame-set editor: rows or columns of frames laid out in a grid, drawn
// as a preview whose frames are clicked to give each its settings; OK builds
// the frameset text.

#include "html/TagBuilders.h"
#include "html/TagDialogBase.h"

#include <QFrame>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace qx {

// One frame of the preview with its settings.
class TFramePanel : public QFrame
{
    Q_OBJECT
public:
    TFramePanel(int line, int row, int col, const TFrameSettings &settings, QWidget *parent);
    int Line, Row, Col;
    TFrameSettings Settings;
    void SetSelected(bool on);
    bool Selected() const { return FSelected; }
    void SetCaption(const QString &text);

signals:
    void Clicked(TFramePanel *panel);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool FSelected = false;
    QString FCaption;
};

class THtmlFrameEd : public TTagDialog
{
    Q_OBJECT
public:
    THtmlFrameEd(const TTagDialogServices &services, QWidget *parent = nullptr);

    QString ResultText;
    // Blanks per indent level: the active editor's tab size, 3 without one.
    int TabSize = 3;

    // Back to one row with one frame, no frames drawn.
    void Reset();
    void rbColsClick();
    void CounterChange();
    // Draws the frames; false (after the error message) on a count that is
    // not a whole number.
    bool btnDisplayClick();
    void SelectFrame(TFramePanel *panel);
    QList<TFramePanel *> Frames() const;
    TFramePanel *SelectedFrame() const;

    QRadioButton *rbRows, *rbCols;
    QSpinBox *txtRows, *txtCols, *txtWidth, *txtHeight;
    QTableWidget *StringGrid1;
    QPushButton *btnDisplay, *btnSrc, *btnLongdesc;
    QLineEdit *txtNoframes, *txtName, *txtSrc, *txtLongdesc;
    QComboBox *cboScrolling, *cboFrameborder;
    QCheckBox *cbNoresize;
    QFrame *Panel1;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;

protected:
    bool OkClick() override;

private:
    void SetLines(int count);
    void RemoveFrames();
    void StoreFields();
    // The frame count of grid line i; nullopt when it is not a whole number.
    std::optional<int> LineCount(int i) const;
    bool FUpdating = false;
};

} // namespace qx
