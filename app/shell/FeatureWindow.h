/*
 * Declares the adapter through which features reach the main window without depending on its
 * class. A feature calls the abstract interface, the override forwards to the form, and results
 * come back as interface types, plain widgets or values. Nothing is cached, so the order of calls
 * matters only as far as the form itself makes it matter.
 */
#pragma once

// The main window as its features see it: IQxMainWindow over TMainForm.

#include "app/api/MainWindow.h"

namespace qx {

// A forward declaration is enough for a reference member and keeps the form's header out of all
// code that includes this one.
class TMainForm;

class TFeatureWindow : public IQxMainWindow
{
public:
    // Only the reference is stored, so the adapter can be built before the form is fully set up,
    // but its methods need the parts they forward to.
    explicit TFeatureWindow(TMainForm &form) : FForm(form) {}

    // IQxMainFormServices
    QWidget *ActiveEditor() const override;
    QString Text(const QString &section, const QString &key, const QString &def) const override;
    int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) override;
    // A default argument is taken from the static type of the call: through a base pointer, the
    // base's own default applies, not this one.
    bool OpenFile(const QString &fileName, const TOpenOrigin &origin = {}) override;
    TSettingsIni *Settings() override;
    QString DataFolderPath() const override;
    IQxPrompts &Prompts() override;

    // IQxMainWindow
    QWidget *Window() override;
    const TQxServices &Services() const override;
    QAction *Action(const QString &name) const override;
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override;
    void WriteSetting(const QString &section, const QString &key, const QString &value) override;
    QString RegistryFile() const override;
    void OpenProgramOptions() override;
    QString ProfilePassPhrase() const override;
    bool SkinEnabled() const override;
    bool SkinShown() const override;
    QString VersionTag() const override;
    QString UpdateCheckUrl() const override;
    void AddToolButton(QToolButton *button, TQxToolPlace place) override;
    int SideBarHeight() const override;
    void PlacePanel(TQxPanelPlace place, const QString &id, const QString &caption,
                    TQxPanelFactory factory) override;
    IQxPanel *Panel(const QString &id) override;
    void ShowPanel(const QString &id) override;
    bool PanelShown(const QString &id) const override;
    // Returned by value as a snapshot; it does not follow later changes to the document.
    TQxDocumentState ActiveDocumentState() const override;
    bool DocumentsShown() const override;
    QList<QWidget *> DocumentEditors() const override;
    void ShowDocumentTab(int index) override;
    bool SaveActive() override;
    bool SaveAll() override;
    void DocumentsRewritten() override;
    QString WriteActiveCopy(const QString &fileName) override;
    void SetActiveRemoteFolder(const QString &folder) override;
    void SetActiveModified(bool modified) override;
    QWidget *NewTextDocument(const QString &name, int encoding, bool writeBom) override;
    QWidget *ShowDocument(const QString &fileName) override;
    void SetSideOpenFile(const QString &fileName) override;
    void ToolFinished(const QString &reloadFile) override;
    void SetWarnChange(bool on) override;
    QListWidget *MessageList() override;
    void ShowMessages() override;
    void SetStatusText(const QString &text) override;
    bool ConfirmStopMacroRecording() override;
    bool ClipListFocused() const override;
    void RefreshStartPage() override;
    void OpenHelpTopic(const QString &topic) override;
    void OpenMailUrl(const QString &url) override;
    void ConnectFtpUrl(const QString &url) override;
    QString LocalServerPath() const override;
    QString BrowserExtensions() const override;

private:
    // Not owned, and must outlive this object. Constness does not pass through a reference, so the
    // const methods can still call non-const operations of the form.
    TMainForm &FForm;
};

} // namespace qx
