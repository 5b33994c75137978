#pragma once

// The completion pop-up of the editor control: a borderless window with a
// gradient header and an owner-drawn list, shown under the caret. It never
// takes the keyboard focus: the control hands it every key while it is open
// (IQxPopupKeySink), and the logic lives in TQxCompletion.

#include "editor/core/QxMemoCompletion.h"
#include "editor/widget/QxMemo.h"

#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "editor/core/QxItemImages.h"

#include <array>

namespace qx {

class TQxHintWindow;

// The gradient strip above the list and the hint.
class TQxPopupHeader : public QWidget
{
public:
    explicit TQxPopupHeader(QWidget *parent = nullptr);
    void SetCaption(const QString &caption);
    QString Caption() const { return FCaption; }
    void SetColors(const QColor &light, const QColor &dark);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FCaption;
    QColor FLight = Qt::white;
    QColor FDark = QColor(0x99, 0xB4, 0xD1);
};

// The owner-drawn list: picture, name column and the rest of the item.
class TAutoCompletionListBox : public QListWidget
{
public:
    explicit TAutoCompletionListBox(QWidget *parent = nullptr);

    // Sets the item height and NameColumnWidth; the pop-up width the items need.
    int MeasureWidth();
    void DrawItem(QPainter &p, int index, const QRect &rect, bool selected) const;

    bool TagMode = false;
    bool ShowImages = false;
    int NameColumnWidth = 0;
    int ItemHeight = 16;
};

class TQxCompletionPopup : public QWidget, public IQxCompletionView, public IQxPopupKeySink
{
public:
    // Attaches itself to memo: the key sink, the completion view, the delay
    // timer and the tooltips. Owned by memo.
    explicit TQxCompletionPopup(TQxCustomMemo *memo);
    ~TQxCompletionPopup() override;

    // The control's pop-up, made on first use.
    static TQxCompletionPopup *Attach(TQxCustomMemo *memo);

    TQxCustomMemo *Memo() const { return FMemo; }
    TQxCompletion &Logic() const { return FMemo->Core().Completion(); }
    TAutoCompletionListBox *ListBox() const { return FList; }
    TQxPopupHeader *Header() const { return FHeader; }
    TQxHintWindow *HintWindow() const { return FHint; }

    // IQxCompletionView
    void ShowCompletionList() override;
    void HideCompletionList() override;
    void CompletionSelectionChanged() override;
    void ShowHintWindow() override;
    void HideHintWindow() override;
    void StopCompletionTimer() override;
    void CompletionDelayChanged() override { ApplyDelay(); }
    void CompletionLogicGone() override;
    void ForwardChar(QChar c) override;

    // IQxPopupKeySink
    bool PopupOpen() const override;
    bool PopupKeyPress(QKeyEvent *event) override;

    // The timer interval follows the logic's Delay.
    void ApplyDelay();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillList();
    void PlaceBelowCaret();

    TQxCustomMemo *FMemo;
    TQxPopupHeader *FHeader;
    TAutoCompletionListBox *FList;
    TQxHintWindow *FHint;
    // The control's core is gone (it is being destroyed).
    bool FGone = false;
};

} // namespace qx
