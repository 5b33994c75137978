// The main window's caption pass: every menu, action, tab, button and hint
// named in the caption table takes its text from the language file.

#include "app/shell/CommandTable.h"
#include "app/settings/WindowLookSettings.h"
#include "app/shell/Main.h"
#include "app/shell/PanelSet.h"
#include "app/commands/Shortcuts.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace qx {

void TMainForm::LoadLanguage()
{
    if (!FSettingsIni)
        return;
    TWindowLookSettings look;
    look.Load(*FSettingsIni);
    if (LoadLanguageFile(LangIni(), FLanguageFile, FDataFolder, look.Language) != TLanguageLoad::Loaded)
        return;

    QHash<QString, QObject *> components;
    const auto objects = findChildren<QObject *>();
    for (QObject *object : objects)
        if (!object->objectName().isEmpty() && !components.contains(object->objectName()))
            components.insert(object->objectName(), object);

    for (const TCaptionEntry &entry : MainFormCaptionTable(FCommandSet.Commands())) {
        const QString component = QString::fromLatin1(entry.Component);
        QObject *target = components.value(component);
        if (!target)
            continue;
        QString text =
            LangText(QString::fromLatin1(entry.Section), QString::fromLatin1(entry.Key), QString());
        if (entry.Hint) {
            if (auto *action = qobject_cast<QAction *>(target)) {
                action->setToolTip(text);
                action->setStatusTip(text);
            } else if (auto *button = qobject_cast<QToolButton *>(target);
                       button && button->defaultAction()) {
                // The button keeps its own hint when its action changes.
                button->setToolTip(text);
                button->setProperty("qxHint", text);
                if (!button->property("qxHintBound").toBool()) {
                    button->setProperty("qxHintBound", true);
                    connect(button->defaultAction(), &QAction::changed, button, [button] {
                        button->setToolTip(button->property("qxHint").toString());
                    });
                }
            } else if (auto *widget = qobject_cast<QWidget *>(target)) {
                widget->setToolTip(text);
            }
            continue;
        }
        if (component == QLatin1String("btnFindNext"))
            text += QStringLiteral(" (F3)");
        if (auto *menu = qobject_cast<QMenu *>(target)) {
            menu->setTitle(text);
        } else if (auto *action = qobject_cast<QAction *>(target)) {
            action->setText(text);
        } else if (auto *widget = qobject_cast<QWidget *>(target)) {
            // A page takes the caption on its tab.
            if (auto *tabs = qobject_cast<QTabWidget *>(
                    widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr);
                tabs && tabs->indexOf(widget) >= 0) {
                tabs->setTabText(tabs->indexOf(widget), text);
            } else if (auto *label = qobject_cast<QLabel *>(widget)) {
                label->setText(component.startsWith(QLatin1String("ElPanel"))
                                   ? QLatin1Char(' ') + text
                                   : text);
            } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                button->setText(text);
            }
        }
    }
    // The recent-files section's caption is the one text with a default here.
    if (QMenu *recent = Menu(QStringLiteral("ElPopupRecent")))
        recent->setTitle(LangText(QStringLiteral("Home"), QStringLiteral("001"),
                                  QStringLiteral("Recently opened documents")));
    // The panels that exist take their texts, in this order; panels made
    // later set their own when they are created.
    for (const QString &id :
         {panels::ExplorerForm1, panels::ExplorerForm2, panels::FtpPanelForm,
          panels::FavoritesForm, panels::ClipForm, panels::ProjectForm,
          panels::FileCommanderForm, panels::WebForm,
          panels::FileCommanderBarForm, panels::PreviewForm,
          panels::MozillaPreviewForm, panels::HtmlCharsForm})
        if (IQxPanel *panel = FPanels->Find(id))
            panel->ApplyLanguage();
    ForEachFeature(&IQxFeature::ApplyLanguage);
    // The texts may underline letters that keys or other items hold.
    ResolveMenuAccelerators(ElMenuBar, this);
}

} // namespace qx
