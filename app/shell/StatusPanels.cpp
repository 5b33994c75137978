/*
 * Fills a status bar with five sunken labels and switches between them and a plain message. Build
 * has to run before the other methods, since it stores the bar and the labels they work on.
 */
#include "app/shell/StatusPanels.h"

#include <QLabel>
#include <QStatusBar>

namespace qx {

void TStatusPanels::Build(QStatusBar *bar)
{
    FBar = bar;
    static const int widths[5] = {150, 100, 100, 120, 50};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        // Only the last panel gets a stretch, so it takes the spare width.
        bar->addWidget(panel, i == 4 ? 1 : 0);
        FPanels[i] = panel;
    }
    SetSimple(true);
}

void TStatusPanels::SetSimple(bool simple)
{
    for (QLabel *panel : FPanels)
        panel->setVisible(!simple);
    if (!simple)
        FBar->clearMessage();
}

void TStatusPanels::SetPanel(int index, const QString &text)
{
    if (index < 0 || index >= 5)
        return;
    // Leaving simple mode shows all five panels and clears the message.
    SetSimple(false);
    FPanels[index]->setText(text);
}

QString TStatusPanels::Panel(int index) const
{
    return index >= 0 && index < 5 ? FPanels[index]->text() : QString();
}

void TStatusPanels::SetText(const QString &text)
{
    FBar->showMessage(text);
}

} // namespace qx
