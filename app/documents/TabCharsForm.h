#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qx {

// The warning shown when a document that was opened holds tab characters:
// how many and on which line the first stands, and a box that turns the
// warning off for good ([EditorMisc] NoTabsWarning).
class TTabCharsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTabCharsForm(QWidget *parent = nullptr);

    // Fills the two numbers.
    void SetCounts(int tabCount, int firstTabLine);

    QLabel *lblHead;
    QLabel *lblTabs;
    QLabel *lblTabNr;
    QLabel *lblLines;
    QLabel *lblLineNr;
    QCheckBox *cbDontShow;
    QPushButton *btnOk;
};

} // namespace qx
