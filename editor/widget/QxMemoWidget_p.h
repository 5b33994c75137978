#pragma once

// Private helpers of the widget's source files.

#include "editor/widget/QxMemo.h"

#include <QString>

namespace qx::widget_p {

// The editing primitives live in the core once they are built; the keys
// call them through these forwards, which do nothing while a primitive is
// missing from the build.
template <class M> constexpr bool HasInsertChar = requires(M &m) { m.InsertChar(QChar()); };
template <class M> constexpr bool HasInsertLineBreak = requires(M &m) { m.InsertLineBreak(); };
template <class M> constexpr bool HasBackspace = requires(M &m) { m.Backspace(); };
template <class M> constexpr bool HasDeleteChar = requires(M &m) { m.DeleteChar(-1, -1); };
template <class M> constexpr bool HasPasteText = requires(M &m) { m.PasteText(QString()); };
template <class M> constexpr bool HasDeleteSelection = requires(M &m) { m.DeleteSelection(true, true, false); };

template <class M> bool InsertChar(M &m, QChar c)
{
    if constexpr (requires { m.InsertChar(c); }) {
        m.InsertChar(c);
        return true;
    }
    return false;
}
template <class M> bool OverwriteChar(M &m, QChar c)
{
    if constexpr (requires { m.OverwriteChar(c); }) {
        m.OverwriteChar(c);
        return true;
    }
    return InsertChar(m, c);
}
template <class M> bool InsertLineBreak(M &m)
{
    if constexpr (requires { m.InsertLineBreak(); }) {
        m.InsertLineBreak();
        return true;
    }
    return false;
}
template <class M> bool TabKey(M &m)
{
    if constexpr (requires { m.TabKey(); }) {
        m.TabKey();
        return true;
    }
    return false;
}
template <class M> bool Backspace(M &m)
{
    if constexpr (requires { m.Backspace(); }) {
        m.Backspace();
        return true;
    }
    return false;
}
template <class M> bool DeleteChar(M &m, int col, int line)
{
    if constexpr (requires { m.DeleteChar(col, line); }) {
        m.DeleteChar(col, line);
        return true;
    }
    return false;
}
template <class M> bool DeleteSelection(M &m, bool redraw, bool addUndo, bool keepCaret)
{
    if constexpr (requires { m.DeleteSelection(redraw, addUndo, keepCaret); }) {
        m.DeleteSelection(redraw, addUndo, keepCaret);
        return true;
    }
    return false;
}
template <class M> bool DeleteColumnBlock(M &m, bool redraw, bool addUndo, bool backward, bool oneColumn)
{
    if constexpr (requires { m.DeleteColumnBlock(redraw, addUndo, backward, oneColumn); }) {
        m.DeleteColumnBlock(redraw, addUndo, backward, oneColumn);
        return true;
    }
    return false;
}
template <class M> bool PasteText(M &m, const QString &text)
{
    if constexpr (requires { m.PasteText(text); }) {
        m.PasteText(text);
        return true;
    }
    return false;
}
template <class M> bool BlockIndent(M &m)
{
    if constexpr (requires { m.BlockIndent(); }) {
        m.BlockIndent();
        return true;
    }
    return false;
}
template <class M> bool BlockUnindent(M &m)
{
    if constexpr (requires { m.BlockUnindent(); }) {
        m.BlockUnindent();
        return true;
    }
    return false;
}
// Inserting a column block (a pasted block in column mode).
template <class M> bool InsertColumnText(M &m, const QString &text, bool smart)
{
    if constexpr (requires { m.InsertColumnText(text, smart); }) {
        m.InsertColumnText(text, smart);
        return true;
    }
    return false;
}

// Device-independent metrics of a font on a paint device (nullptr: screen).
void MeasureOn(const QFont &font, QPaintDevice *device, int &charWidth, int &lineHeight);

} // namespace qx::widget_p
