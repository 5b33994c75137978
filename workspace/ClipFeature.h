#pragma once

// The clip library as a feature of the main window: the panel on the clips
// tab, the side bar's Insert command, the Ctrl+Alt clip shortcuts and clips
// dropped on an editor (IQxClipLibrary).

#include "app/api/Feature.h"

#include <QPointer>

#include <memory>

namespace qx {

class TQxClipForm;

class TQxClipFeature : public IQxFeature, public IQxClipLibrary
{
public:
    TQxClipFeature();
    ~TQxClipFeature() override;

    // IQxFeature
    void RegisterServices(TQxServices &services) override;
    void RegisterCommands(TQxCommandRegistry &commands) override;
    void Install(IQxMainWindow &window) override;
    void UpdateActions() override;

    // IQxClipLibrary
    bool ListFocused() const override;
    bool DropClip(QWidget *editor, const QPoint &pos, const QString &clipPath) override;

    // Inserts the clip Keys.txt assigns to a Ctrl+Alt key text ("Ctrl+Alt+B");
    // true when the key was used.
    bool PlayClipShortcut(const QString &shortcutText);
    // The clip panel, made on first use.
    TQxClipForm *Form();

private:
    class THost;
    class TKeyFilter;

    IQxMainWindow *FWindow = nullptr;
    std::unique_ptr<THost> FHost;
    QPointer<TQxClipForm> FForm;
    QPointer<TKeyFilter> FKeyFilter;
};

} // namespace qx
