#pragma once

#include <QList>
#include <QObject>

class QAction;

namespace qx {

class TMainForm;

// The window's editing, caret, selection, bookmark and format commands: each
// calls the matching operation of the active editor, and the editing pass
// (Update) decides when each is enabled.
class TEditCommands : public QObject
{
public:
    explicit TEditCommands(TMainForm &form);

    // Binds the items and buttons that run the commands outside the command table.
    void Bind();
    // Sets the commands' enabled and checked states from the active editor.
    void Update();

    // True while a clip-library list has the focus: the update keeps the
    // states of the commands it would take from the editor.
    bool ClipGuard() const;
    // The right margin of the settings, for the formatting commands.
    int RightMargin() const;

    void Delete();
    void ToggleColumnMode();
    void InsertTimeDate();
    void ToggleWrap();
    void FillColumn();
    void GotoLine();
    void RemoveLineBreaks();
    void InsertLineBreaks();
    void SetBookmark(int n);
    void GotoBookmark(int n);

private:
    TMainForm &FForm;
    bool FClipboardHasText = false;   // kept by the clipboard's change signal
    QList<QAction *> FHexCopyAsItems;  // the hex pop-up's Copy As items
    QList<QAction *> FTextCopyAsItems; // the text pop-up's Copy As items
};

} // namespace qx
