#pragma once

// The main window with remote sites, on its file manager page, and the
// tests' proftpd: what the file manager's window tests start from.

#include "app/shell/Main.h"
#include "remote/RemoteFeature.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/ShellPane.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/remote/support/ProftpdServer.h"

#include <QTest>

#include <memory>

namespace qx::test {

class TFileManagerFixture : public TMainWindowFixture<TScriptedPrompts>
{
protected:
    TProftpdServer FServer;
    TQxRemoteFeature *FRemote = nullptr;

    // The window with remote sites, showing the file manager page.
    std::unique_ptr<TMainForm> Window()
    {
        TMainFormOptions options = FormOptions();
        auto remote = std::make_unique<TQxRemoteFeature>();
        FRemote = remote.get();
        options.Features.push_back(std::move(remote));
        auto form = ShowActiveForm(std::move(options));
        form->Panels().Show(panels::FileCommanderForm);
        return form;
    }

    static TFMForm *Page(TMainForm &form)
    {
        return qobject_cast<TFMForm *>(form.Panels().Panel(panels::FileCommanderForm)->Widget());
    }

    // Points a pane at `folder` and waits until it lists `names` (at least).
    static bool ShowFolder(TShellListView *pane, const QString &folder, const QStringList &names = {})
    {
        if (!pane->SetFolder(folder))
            return false;
        return QTest::qWaitFor(
            [&] {
                const QStringList listed = pane->Names();
                for (const QString &n : names)
                    if (!listed.contains(n))
                        return false;
                return pane->Loaded();
            },
            5000);
    }
};

} // namespace qx::test
