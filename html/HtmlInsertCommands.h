#pragma once

// The main window's markup insert commands: the Html menu's tag items, the
// quick bar's PHP, XSLT and JavaScript buttons with the PHP drop-downs, the
// definition list, DocBlock and the colour picker. Bound to the main window's
// actions and menu items by name; their enabled states follow three rules
// (focused editor, editor page, writable editor) on every update pass.

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QTimer;
class QWidget;

namespace qx {

class IQxHtmlHost;
class TQxMemo;

class THtmlInsertCommands : public QObject
{
    Q_OBJECT
public:
    // The host outlives this object (it is a child of the host's window).
    THtmlInsertCommands(IQxHtmlHost &host, QObject *parent);

    // Connects the actions and items, makes the PHP drop-down menus and
    // starts the update pass.
    void Install();

    // Runs the insert command of a table row by its action or item name;
    // false for a name no row has.
    bool RunInsert(const QString &name);
    void HtmldeflistClick();
    void phpDocumentorActionExecute();
    void phpDoc2Click(const QString &tag);
    void OpenColorsActionExecute();
    void phpToPHPActionExecute();
    void UpdateActions();

    // The PHP conversion items' captions from the language file.
    void ApplyPhpToCaptions();

    QMenu *ElPhpBraceMenu = nullptr;
    QMenu *ElPhpToMenu = nullptr;
    QMenu *ElphpDocMenu = nullptr;

    // Shows the colour dialog starting at `initial`; an invalid colour when
    // it was cancelled. Tests answer it here.
    std::function<QColor(QWidget *parent, const QColor &initial)> PickColor;

private:
    TQxMemo *Memo() const;
    QMenu *NewMenu(const QString &name, const char *buttonName);

    IQxHtmlHost &FHost;
    QTimer *FUpdateTimer = nullptr;
    QColor FLastColor = Qt::black;
};

// True when the editor holds the caret: it owns the input focus (a pop-up
// menu opened over it does not take that away).
bool MemoHoldsCaret(const TQxMemo &memo);
// True when the editor has the input focus, or would have it were its
// window active while none of the program's windows is (the window not yet
// activated after it came up, or the user in another program): the
// commands keep the state they have with the window in front, so a window
// comes up with its tool bars as they stay.
bool MemoFocusedInItsWindow(const TQxMemo &memo);

} // namespace qx
