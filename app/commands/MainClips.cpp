// The clip library in the main window: the panel on the clips tab, the side
// bar's Insert command and the Ctrl+Alt clip shortcuts.

#include "app/shell/Main.h"

#include "app/settings/Settings.h"
#include "editor/widget/QxMemo.h"
#include "workspace/ClipForm.h"
#include "workspace/ClipHost.h"
#include "workspace/ClipLibrary.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>


namespace qx {

namespace {

// Answers the clip library's questions from the main window. It keeps a reference and no state of
// its own, so it must not be used after the window is gone.
class TMainClipHost : public IQxClipHost
{
public:
    explicit TMainClipHost(TMainForm &form) : FForm(form) {}
    TQxMemo *ActiveMemo() const override { return FForm.ActiveMemo(); }
    bool ClipTabActive() const override
    {
        return FForm.PanelShown(TQxPanelKind::ClipForm);
    }
    int SideHeight() const override { return FForm.SideBarHeight(); }
    QString DataFolder() const override { return FForm.DataFolderPath(); }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FForm.Text(section, key, def);
    }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        return FForm.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        return FForm.Prompts().WideInputQuery(caption, prompt, value, false);
    }
    void ShowMessage(const QString &text) override { FForm.MsgBox(QString(), text, mbOK); }
    void ShowError(const QString &text) override { FForm.MsgBox(QString(), text, mbOK); }
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        // Without a settings store, reading gives the default and writing does nothing.
        return FForm.Settings() ? FForm.Settings()->ReadString(section, key, def) : def;
    }
    void WriteSetting(const QString &section, const QString &key, const QString &value) override
    {
        if (FForm.Settings())
            FForm.Settings()->WriteString(section, key, value);
    }
    bool SkinActive() const override
    {
        // Needs both an active skin in the applied settings and the stored switch, which counts as
        // on when it is not set.
        return FForm.AppliedSettings().Skin().Active() && FForm.Settings()
               && FForm.Settings()->ReadBool(QStringLiteral("Customize"), QStringLiteral("SkinEnabled"), true);
    }

private:
    TMainForm &FForm;
};

// Wraps the clip form as a side panel. The form is created under a parent widget that may delete
// it first; the QPointer then turns null, which is why the methods test it.
class TClipPanel : public IQxPanel
{
public:
    TClipPanel(IQxClipHost &host, QWidget *parent) : FForm(new TQxClipForm(host, parent)) {}
    QWidget *Widget() override { return FForm; }
    void ApplyLanguage() override
    {
        if (FForm)
            FForm->ApplyLanguage();
    }
    void ApplyColors(const TQxPanelColors &colors) override
    {
        // No valid start color leaves the form's colors alone; without an end color the start
        // color serves for both.
        if (FForm && colors.StartColor.isValid())
            FForm->ApplyColors(colors.StartColor, colors.EndColor.isValid() ? colors.EndColor : colors.StartColor);
    }
    TQxClipForm *Form() const { return FForm; }

private:
    QPointer<TQxClipForm> FForm;
};

// The text of a Ctrl+Alt key ("Ctrl+Alt+B", "Shift+Ctrl+Alt+7"), or empty
// for other keys. The right Alt key (AltGr) types characters and is left alone.
QString ClipShortcutText(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (!(mods & Qt::ControlModifier) || !(mods & Qt::AltModifier) || (mods & Qt::GroupSwitchModifier)
        || (mods & Qt::MetaModifier))
        return {};
    const int key = event.key();
    QString name;
    // Qt's digit and letter key codes run in sequence, so the offset gives the character: Key_7 is
    // 7 past Key_0, and '0' plus 7 is '7'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        name = QChar(u'0' + (key - Qt::Key_0));
    else if (key >= Qt::Key_A && key <= Qt::Key_Z)
        name = QChar(u'A' + (key - Qt::Key_A));
    else if (key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift)
        return {};
    else
        return {};
    // The modifiers are written in one fixed order, whichever was pressed first.
    return ((mods & Qt::ShiftModifier) ? QStringLiteral("Shift+Ctrl+Alt+") : QStringLiteral("Ctrl+Alt+")) + name;
}

// Watches the keys of the main window for clip shortcuts, ahead of the
// actions' own shortcuts.
class TClipKeyFilter : public QObject
{
public:
    explicit TClipKeyFilter(TMainForm &form) : QObject(&form), FForm(form) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Installed on the application, the filter sees the events of every object; all but key
        // events for widgets in the main window pass untouched, so dialogs keep their keys.
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != &FForm)
            return false;
        const QString text = ClipShortcutText(*static_cast<QKeyEvent *>(event));
        if (text.isEmpty())
            return false;
        const TClipLibrary library(FForm.DataFolderPath() + QStringLiteral("/Data/Clips"));
        if (type == QEvent::ShortcutOverride) {
            // Claim the key when Keys.txt has it, so no action takes it.
            if (library.KeysExist() && FindKeyLine(library.ReadKeyLines(), text) >= 0) {
                // Accepting the override makes Qt deliver the key as a KeyPress, which comes back
                // through this filter and plays the clip below.
                event->accept();
                return true;
            }
            return false;
        }
        // True swallows the key once a clip was found for it; false lets it go on to the widget.
        return FForm.PlayClipShortcut(text);
    }

private:
    TMainForm &FForm;
};

} // namespace

// The caller owns the panel, and FClipPanel only points to it. FClipHost is dereferenced here, so
// InstallClips must have run before.
std::unique_ptr<IQxPanel> TMainForm::CreateClipPanel(QWidget *host)
{
    auto panel = std::make_unique<TClipPanel>(*FClipHost, host);
    FClipPanel = panel.get();
    return panel;
}

// Panel() is called before FClipPanel is read, since CreateClipPanel may set it only then.
TQxClipForm *TMainForm::ClipForm()
{
    // Null when a feature filled the clip tab in place of the clip library.
    Panel(TQxPanelKind::ClipForm);
    return FClipPanel ? static_cast<TClipPanel *>(FClipPanel)->Form() : nullptr;
}

void TMainForm::InstallClips()
{
    // The host comes first, because a clip panel cannot be created without it. The key filter is a
    // child of the window and goes with it.
    FClipHost = std::make_unique<TMainClipHost>(*this);
    qApp->installEventFilter(new TClipKeyFilter(*this));
    // The side bar's Insert puts the selected clip into the document.
    if (QAction *insert = Action(QStringLiteral("InsertAction"))) {
        connect(insert, &QAction::triggered, this, [this] {
            // The action acts only while the clips tab is in front.
            if (PageSideControl->currentWidget() == TabMenu)
                if (TQxClipForm *form = ClipForm())
                    form->InsertSelectedClip();
        });
        auto update = [this, insert] {
            // PanelExists is asked before ClipForm(), which requests the panel, so that a mere
            // update of the actions does not ask for a panel nobody has opened.
            const bool clips = PageSideControl->currentWidget() == TabMenu && PanelExists(TQxPanelKind::ClipForm)
                               && ActiveMemo();
            TQxClipForm *form = clips ? ClipForm() : nullptr;
            insert->setEnabled(form && !form->CurrentClip.isEmpty());
        };
        connect(this, &TMainForm::ActionsUpdating, this, update);
        // Sets the right state at once instead of waiting for the next ActionsUpdating.
        update();
    }
}

bool TMainForm::PlayClipShortcut(const QString &shortcutText)
{
    if (shortcutText.isEmpty())
        return false;
    // The part after the last plus is the key: Shift+Ctrl+Alt+7 gives 7. Ctrl+Alt gives alt, a
    // modifier without a key, and is turned down.
    const QString key = shortcutText.mid(shortcutText.lastIndexOf(QLatin1Char('+')) + 1).toLower();
    if (key == QLatin1String("ctrl") || key == QLatin1String("alt") || key == QLatin1String("shift"))
        return false;
    const TClipLibrary library(FDataFolder + QStringLiteral("/Data/Clips"));
    if (!library.KeysExist())
        return false;
    QStringList lines = library.ReadKeyLines();
    const int index = FindKeyLine(lines, shortcutText);
    if (index < 0)
        return false;
    if (const std::optional<TClipText> clip = library.ClipByPath(KeyLinePath(lines.at(index)))) {
        // A clip that exists counts as played even with no document open, so the key does not go
        // on to do something else.
        if (TQxMemo *memo = ActiveMemo())
            InsertClip(*memo, *clip);
        return true;
    }
    // The clip is gone: its line goes too.
    lines.removeAt(index);
    // A failed write is shown to the user and goes no further, so no exception leaves the event
    // filter from here. The result is false either way, as no clip was played.
    try {
        library.WriteKeyLines(lines);
    } catch (const EQxClipError &error) {
        MsgBox(QString(), error.Message(), mbOK);
    }
    return false;
}

} // namespace qx
