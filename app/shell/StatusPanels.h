#pragma once

#include <QString>

class QLabel;
class QStatusBar;

namespace qx {

// The status bar's five panels (0 syntax and line ends, 1 modified, 2 insert
// or overwrite, 3 encoding, 4 file name), or a simple text in their place.
class TStatusPanels
{
public:
    // Puts the panels on `bar`, which is left showing simple text.
    void Build(QStatusBar *bar);
    // Simple-text mode hides the panels; leaving it clears the text.
    void SetSimple(bool simple);
    void SetPanel(int index, const QString &text);
    QString Panel(int index) const;
    // The status bar as simple text.
    void SetText(const QString &text);

private:
    QStatusBar *FBar = nullptr;
    QLabel *FPanels[5] = {};
};

} // namespace qx
