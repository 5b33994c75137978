#pragma once

// The main window's tag dialog commands: each opens its dialog, and on OK
// inserts the markup into the active document with the macro step that
// replays it. Also the CSS editor hand-over and the CSS tab's colour and
// font menus. Bound to the main window's actions by name.

#include "html/TagDialogBase.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QMenu;
class QTimer;

namespace qx {

class IQxHtmlHost;
class TQxMemo;

class THtmlDialogCommands : public QObject
{
    Q_OBJECT
public:
    // The host outlives this object (it is a child of the host's window).
    THtmlDialogCommands(IQxHtmlHost &host, QObject *parent);

    // Connects the actions, makes the CSS tab's menus and starts the update pass.
    void Install();

    void HtmlOpenImageClick();
    void HtmlOpenAnchorClick();
    void HtmlQuickBodyClick();
    void HtmlQuickHRClick();
    void HtmlFontClick();
    void HtmlListClick();
    void HtmlTableEditorClick();
    void HtmlFrameEditorClick();
    void HtmlFormClick();
    void HtmlInputClick();
    void HtmlTextareaClick();
    void HtmlSelectClick();
    void HtmlButtonClick();
    void HtmlMetaClick();

    // The CSS editor hand-over: the notice when no outside editor is named;
    // else the selection (or nothing, to insert at the caret) goes to it and
    // what comes back replaces it as one undoable edit.
    void HtmlCSSClick();
    // The outside CSS editor of the settings exists and may be run.
    bool IsTopStyleInstalled() const;
    // Hands `text` to the outside CSS editor; false (text unchanged) when it
    // is not there or the edit was not confirmed. Mode 1: a style sheet or
    // selection, 0: one style attribute (wrapped in a rule for the editor).
    bool EditCssExternally(QString &text, int mode);
    bool EditStyleAttribute(QString &text) { return EditCssExternally(text, 0); }
    void CSSColorSelect(const QString &name);
    void etCSSFontClick();
    void CSSFontSelect(const QString &name);
    void UpdateActions();

    QMenu *ElCSSColorMenu = nullptr;
    QMenu *ElCSSFontMenu = nullptr;

    // Hooks: tests fill and answer the dialogs here.
    // Shows a dialog modally; true for OK.
    std::function<bool(QDialog &dialog)> ExecDialog;
    // The open dialog (picture: the picture-open dialog); empty when cancelled.
    std::function<QString(QWidget *parent, bool picture)> PickFile;
    // Shows the notice that no outside CSS editor is named.
    std::function<void()> ShowNotice;
    // The font dialog; the chosen family, none when cancelled.
    std::function<std::optional<QString>(QWidget *parent)> PickFont;

    // The services handed to every dialog.
    const TTagDialogServices &Services() const { return FServices; }

private:
    TQxMemo *Memo() const;
    // The outside CSS editor the settings name.
    QString CssEditor() const;
    QString DocumentFolder(const TQxMemo &memo) const;
    // Runs `dialog` through ExecDialog; the editor still active after it, or
    // null when cancelled or the document went away.
    TQxMemo *Run(QDialog &dialog);
    QMenu *NewMenu(const QString &name, const char *buttonName);

    IQxHtmlHost &FHost;
    TTagDialogServices FServices;
    QTimer *FUpdateTimer = nullptr;
};

} // namespace qx
