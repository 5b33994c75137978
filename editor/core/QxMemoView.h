#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace qx {

// Measures lines that need script shaping (right-to-left text, combining
// marks, Indic and similar scripts, surrogate pairs). All positions are
// character indices into the display line (tabs already expanded) and x
// values are pixels from the start of that line.
class IQxShaper
{
public:
    virtual ~IQxShaper() = default;

    virtual bool IsComplex(QStringView line) const = 0;
    // x of the leading edge of character `index` (0 <= index <= size).
    virtual int CharToX(QStringView line, int index, bool printing) const = 0;
    // The character position nearest to x; x beyond the line's width gives
    // the line's length.
    virtual int XToChar(QStringView line, int x, bool printing) const = 0;
    // Width of the whole line in pixels.
    virtual int LineWidth(QStringView line, bool printing) const = 0;
};

// What the editor core needs of the window that shows it. The widget
// implements it; tests use TQxHeadlessView.
class IQxMemoView
{
public:
    virtual ~IQxMemoView() = default;

    // Pixel size of one "W" and height of "hg" in `font` (without the extra
    // line spacing). Zero values mean "cannot measure yet".
    virtual void MeasureFont(const QFont &font, int &charWidth, int &lineHeight) = 0;
    // The text rectangle: the client area less gutter, ruler and scroll bars.
    virtual QRect TextRect() const = 0;
    virtual const IQxShaper &Shaper() const = 0;
    virtual bool HasFocus() const = 0;

    virtual void InvalidateAll() = 0;
    // The view scrolled by `rows` rows (down for a positive count) and
    // nothing else changed: a window may move what stays in view.
    virtual void ScrollRows(int rows)
    {
        (void)rows;
        InvalidateAll();
    }
    // Rows of the lines first..last, inclusive.
    virtual void InvalidateLines(int first, int last) = 0;
    virtual void InvalidateGutter() = 0;

    // Places the caret at client pixel (x, y) and shows or hides it.
    // Returns whether the caret is shown afterwards.
    virtual bool ShowCaretAt(int x, int y) = 0;
    virtual bool HideCaret() = 0;

    // Scroll bar state as the core computed it.
    virtual void SetVScroll(int maximum, int page, int position, bool visible) = 0;
    // Pixels the vertical bar takes from the text rectangle's width when shown.
    virtual int VScrollExtent() const { return 0; }
    virtual void SetHScroll(int maximum, int page, int position, bool visible) = 0;

    // The hourglass while a long operation runs.
    virtual void SetBusy(bool busy) = 0;
};

// Fixed-pitch measuring: every character one cell wide.
class TQxFixedPitchShaper : public IQxShaper
{
public:
    explicit TQxFixedPitchShaper(int charWidth = 8) : FCharWidth(charWidth) {}
    void SetCharWidth(int charWidth) { FCharWidth = charWidth; }

    bool IsComplex(QStringView) const override { return false; }
    int CharToX(QStringView, int index, bool) const override { return index * FCharWidth; }
    int XToChar(QStringView line, int x, bool) const override
    {
        if (FCharWidth <= 0 || x <= 0)
            return 0;
        const int c = (x + FCharWidth / 2) / FCharWidth;
        return c > line.size() ? int(line.size()) : c;
    }
    int LineWidth(QStringView line, bool) const override { return int(line.size()) * FCharWidth; }

private:
    int FCharWidth;
};

// A window that is not there: fixed metrics, and it remembers what the core
// asked of it so tests can look.
class TQxHeadlessView : public IQxMemoView
{
public:
    TQxHeadlessView(int charWidth = 8, int lineHeight = 16, int columns = 80, int rows = 25)
        : CharWidth(charWidth), LineHeight(lineHeight), FShaper(charWidth)
    {
        SetTextSize(columns, rows);
    }

    // A text rectangle of whole cells; one pixel is added to the width so
    // that the visible-columns metric gives `columns` - 1 full columns plus
    // the partly visible one, as a real window does.
    void SetTextSize(int columns, int rows)
    {
        Text = QRect(0, 0, columns * CharWidth + 1, rows * LineHeight);
    }

    void MeasureFont(const QFont &, int &charWidth, int &lineHeight) override
    {
        charWidth = CharWidth;
        lineHeight = LineHeight;
    }
    QRect TextRect() const override { return Text; }
    const IQxShaper &Shaper() const override { return ShaperOverride ? *ShaperOverride : FShaper; }
    bool HasFocus() const override { return Focused; }

    void InvalidateAll() override { ++FullRepaints; }
    void InvalidateLines(int, int) override { ++LineRepaints; }
    void InvalidateGutter() override { ++GutterRepaints; }

    bool ShowCaretAt(int, int) override
    {
        CaretVisible = true;
        return true;
    }
    bool HideCaret() override
    {
        CaretVisible = false;
        return true;
    }

    void SetVScroll(int maximum, int page, int position, bool visible) override
    {
        VMax = maximum;
        VPage = page;
        VPos = position;
        VVisible = visible;
    }
    void SetHScroll(int maximum, int page, int, bool visible) override
    {
        HMax = maximum;
        HPage = page;
        HVisible = visible;
    }
    void SetBusy(bool busy) override { Busy = busy; }

    int CharWidth;
    int LineHeight;
    QRect Text;
    bool Focused = true;
    const IQxShaper *ShaperOverride = nullptr;

    int FullRepaints = 0;
    int LineRepaints = 0;
    int GutterRepaints = 0;
    bool CaretVisible = false;
    int VMax = 0, VPage = -1, VPos = 0;
    bool VVisible = false;
    int HMax = 0, HPage = -1;
    bool HVisible = false;
    bool Busy = false;

private:
    TQxFixedPitchShaper FShaper;
};

} // namespace qx
