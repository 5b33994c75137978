/*
 * Connects the clip library to the main window: a side panel, the Insert action, drops onto an
 * editor and Ctrl+Alt shortcuts. Install creates the host adapter, the key filter and the panel
 * factory, and has to run before the rest has any effect. The form is made by that factory, so
 * FForm may still be null and is checked before use. A shortcut passes the filter twice, first to
 * claim the key and then to play the clip through PlayClipShortcut.
 */
#include "workspace/ClipFeature.h"
#include "workspace/WorkspaceCommandTable.h"

#include "editor/widget/QxMemo.h"
#include "workspace/ClipForm.h"
#include "workspace/ClipHost.h"
#include "workspace/ClipLibrary.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace qx {

namespace {

QString ClipFolder(const IQxMainWindow &window)
{
    return window.DataFolderPath() + QStringLiteral("/Data/Clips");
}

// Hands the clip form to the window as a panel. The form is a child of a host widget and can be
// destroyed with it before this object, hence the QPointer and the null checks.
class TClipPanel : public IQxPanel
{
public:
    explicit TClipPanel(TQxClipForm *form) : FForm(form) {}
    QWidget *Widget() override { return FForm; }
    void ApplyLanguage() override
    {
        if (FForm)
            FForm->ApplyLanguage();
    }
    void ApplyColors(const TQxPanelColors &colors) override
    {
        // Without a valid end color the start color is used for both ends, which gives a plain
        // fill; without a start color the form keeps its colors.
        if (FForm && colors.StartColor.isValid())
            FForm->ApplyColors(colors.StartColor, colors.EndColor.isValid() ? colors.EndColor : colors.StartColor);
    }

private:
    QPointer<TQxClipForm> FForm;
};

// The text of a Ctrl+Alt key ("Ctrl+Alt+B", "Shift+Ctrl+Alt+7"), or empty
// for other keys. The right Alt key (AltGr) types characters and is left alone.
QString ClipShortcutText(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl and Alt must both be down; the Meta key rules the shortcut out.
    if (!(mods & Qt::ControlModifier) || !(mods & Qt::AltModifier) || (mods & Qt::GroupSwitchModifier)
        || (mods & Qt::MetaModifier))
        return {};
    const int key = event.key();
    QString name;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        name = QChar(u'0' + (key - Qt::Key_0));
    else if (key >= Qt::Key_A && key <= Qt::Key_Z)
        name = QChar(u'A' + (key - Qt::Key_A));
    else
        return {};
    // The order of the modifiers is fixed, because this text is what gets looked up among the key
    // lines.
    return ((mods & Qt::ShiftModifier) ? QStringLiteral("Shift+Ctrl+Alt+") : QStringLiteral("Ctrl+Alt+")) + name;
}

} // namespace

// The window as the clip panel's host.
class TQxClipFeature::THost : public IQxClipHost
{
public:
    explicit THost(IQxMainWindow &window) : FWindow(window) {}
    // Null when no editor is active or the active one is not a TQxMemo.
    TQxMemo *ActiveMemo() const override { return qobject_cast<TQxMemo *>(FWindow.ActiveEditor()); }
    bool ClipTabActive() const override { return FWindow.PanelShown(panels::ClipForm); }
    int SideHeight() const override { return FWindow.SideBarHeight(); }
    QString DataFolder() const override { return FWindow.DataFolderPath(); }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FWindow.Text(section, key, def);
    }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        // Any answer but Yes, such as closing the box, counts as no.
        return FWindow.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        return FWindow.Prompts().WideInputQuery(caption, prompt, value, false);
    }
    void ShowMessage(const QString &text) override { FWindow.MsgBox(QString(), text, mbOK); }
    void ShowError(const QString &text) override { FWindow.MsgBox(QString(), text, mbOK); }
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        return FWindow.ReadSetting(section, key, def);
    }
    void WriteSetting(const QString &section, const QString &key, const QString &value) override
    {
        FWindow.WriteSetting(section, key, value);
    }
    bool SkinActive() const override { return FWindow.SkinShown(); }

private:
    IQxMainWindow &FWindow;
};

// Watches the keys of the main window for clip shortcuts, ahead of the
// actions' own shortcuts.
class TQxClipFeature::TKeyFilter : public QObject
{
public:
    TKeyFilter(TQxClipFeature &feature, IQxMainWindow &window) : FFeature(feature), FWindow(window) {}

    // Qt sends ShortcutOverride before it tries the actions' shortcuts. Accepting it makes the key
    // arrive as an ordinary KeyPress, and that second event plays the clip.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // The filter sits on the application and sees events of other windows and of objects that
        // are not widgets. Only widgets in the main window count, so the shortcuts stay quiet in
        // dialogs.
        if (!widget || widget->window() != FWindow.Window())
            return false;
        const QString text = ClipShortcutText(*static_cast<QKeyEvent *>(event));
        if (text.isEmpty())
            return false;
        // Built anew for each Ctrl+Alt key, so no key list is kept here that could go stale.
        // Ordinary typing has left the function by now.
        const TClipLibrary library(ClipFolder(FWindow));
        if (type == QEvent::ShortcutOverride) {
            // Claim the key when Keys.txt has it, so no action takes it.
            if (library.KeysExist() && FindKeyLine(library.ReadKeyLines(), text) >= 0) {
                event->accept();
                return true;
            }
            return false;
        }
        // True stops the event, so the key does not also reach the editor.
        return FFeature.PlayClipShortcut(text);
    }

private:
    TQxClipFeature &FFeature;
    IQxMainWindow &FWindow;
};

TQxClipFeature::TQxClipFeature() = default;

TQxClipFeature::~TQxClipFeature()
{
    // Destroying the filter takes it off the application and also ends the Insert connection,
    // which uses it as context object. Neither can then call into a destroyed feature.
    delete FKeyFilter;
}

void TQxClipFeature::RegisterServices(TQxServices &services)
{
    services.Add<IQxClipLibrary>(*this);
}

void TQxClipFeature::RegisterCommands(TQxCommandRegistry &commands)
{
    RegisterClipCommands(commands);
}

void TQxClipFeature::Install(IQxMainWindow &window)
{
    FWindow = &window;
    // Must exist before the panel factory below runs, as the form takes a reference to it.
    FHost = std::make_unique<THost>(window);
    FKeyFilter = new TKeyFilter(*this, window);
    qApp->installEventFilter(FKeyFilter);
    // The side bar's Insert puts the selected clip into the document.
    if (QAction *insert = window.Action(cmd::workspace::Insert))
        QObject::connect(insert, &QAction::triggered, FKeyFilter.data(), [this] {
            // The action does nothing for clips unless their panel is the one shown.
            if (FWindow->PanelShown(panels::ClipForm))
                if (TQxClipForm *form = Form())
                    form->InsertSelectedClip();
        });
    window.PlacePanel(TQxPanelPlace::SideTabs, panels::ClipForm, QStringLiteral("Clips"), [this](QWidget *host) {
        FForm = new TQxClipForm(*FHost, host);
        return std::make_unique<TClipPanel>(FForm);
    });
    UpdateActions();
}

TQxClipForm *TQxClipFeature::Form()
{
    // The result is not used: FForm is set by the factory passed to PlacePanel, and the caller
    // gets null if that has not run.
    if (FWindow)
        FWindow->Panel(panels::ClipForm);
    return FForm;
}

void TQxClipFeature::UpdateActions()
{
    QAction *insert = FWindow ? FWindow->Action(cmd::workspace::Insert) : nullptr;
    if (!insert)
        return;
    // Insert needs a visible clip panel, an existing form and an active TQxMemo.
    const bool clips = FWindow->PanelShown(panels::ClipForm) && FForm
                       && qobject_cast<TQxMemo *>(FWindow->ActiveEditor());
    // The order matters: FForm may be null, and clips is false in that case, so it is not
    // dereferenced.
    insert->setEnabled(clips && !FForm->CurrentClip.isEmpty());
}

bool TQxClipFeature::ListFocused() const
{
    // The library's lists keep the commands as they were while they have the
    // focus, so their own keys are not taken away.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !FForm)
        return false;
    // The lists are recognized by object name, so renaming them in the form would break this test.
    const QString name = focus->objectName();
    return name == QLatin1String("MenuListBox1") || name == QLatin1String("MenuListBox2");
}

bool TQxClipFeature::DropClip(QWidget *editor, const QPoint &pos, const QString &clipPath)
{
    auto *memo = qobject_cast<TQxMemo *>(editor);
    // The checks and the clip lookup come before the caret moves, so a refused drop leaves the
    // editor as it was.
    if (!memo || !FWindow || memo->Core().EditOptions().ReadOnly)
        return false;
    const std::optional<TClipText> clip = TClipLibrary(ClipFolder(*FWindow)).ClipByPath(clipPath);
    if (!clip)
        return false;
    // The caret goes to the drop point first, so that the clip lands there and not at the old
    // position.
    memo->Core().EditView().MoveCaretToPoint(pos.x(), pos.y());
    InsertClip(*memo, *clip);
    memo->setFocus();
    return true;
}

bool TQxClipFeature::PlayClipShortcut(const QString &shortcutText)
{
    if (shortcutText.isEmpty() || !FWindow)
        return false;
    // Takes what follows the last plus sign: "Shift+Ctrl+Alt+7" gives "7", while "Ctrl+Alt" gives
    // "alt" and is refused below as a modifier without a key.
    const QString key = shortcutText.mid(shortcutText.lastIndexOf(QLatin1Char('+')) + 1).toLower();
    if (key == QLatin1String("ctrl") || key == QLatin1String("alt") || key == QLatin1String("shift"))
        return false;
    const TClipLibrary library(ClipFolder(*FWindow));
    if (!library.KeysExist())
        return false;
    QStringList lines = library.ReadKeyLines();
    const int index = FindKeyLine(lines, shortcutText);
    if (index < 0)
        return false;
    if (const std::optional<TClipText> clip = library.ClipByPath(KeyLinePath(lines.at(index)))) {
        if (auto *memo = qobject_cast<TQxMemo *>(FWindow->ActiveEditor()))
            InsertClip(*memo, *clip);
        // The key counts as handled once its clip exists, even if no TQxMemo is active and nothing
        // was inserted.
        return true;
    }
    // The clip is gone: its line goes too.
    lines.removeAt(index);
    try {
        // Only the local copy has changed so far. If writing fails, the user gets a message and
        // the next press of the key tries again.
        library.WriteKeyLines(lines);
    } catch (const EQxClipError &error) {
        FWindow->MsgBox(QString(), error.Message(), mbOK);
    }
    // Nothing was played, so the filter lets the key go on to its widget.
    return false;
}

} // namespace qx
