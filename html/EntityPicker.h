#pragma once

// The HTML character panel docked on the main window's characters tab: five
// grids of characters; a click inserts the cell's character into the active
// document, as an entity when the editor is in tag mode.

#include <QWidget>

#include <functional>

class QTabWidget;
class QTableWidget;

namespace qx {

class TQxMemo;

class THtmlCharsDialog : public QWidget
{
    Q_OBJECT
public:
    struct THost
    {
        std::function<TQxMemo *()> ActiveMemo;                                   // null: nothing is inserted
        std::function<QString(const QString &, const QString &, const QString &)> Text; // section, key, default
    };
    THtmlCharsDialog(THost host, QWidget *parent);

    QTabWidget *PageControl = nullptr;
    QTableWidget *StringGrid(int grid) const; // 1 to 5

    // The cell-selection event of grid 1 to 5.
    void SelectCell(int grid, int column, int row);
    // Captions from the language file; the first tab is shown again.
    void ApplyLanguage();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableWidget *MakeGrid(int grid);

    THost FHost;
    QTableWidget *FGrids[5] = {};
};

} // namespace qx
