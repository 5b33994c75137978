/*
 * Builds a tabbed panel of character grids and puts a clicked cell's character into the active
 * editor. MakeGrid fills each table once, at construction, and its click signals lead to
 * SelectCell. That looks the text up again by grid and cell number, because the result depends on
 * the tag mode of the editor active at that moment. The editor and the language texts are reached
 * through the host's two functions, and either may be unset. Grids count from 1 in calls and from
 * 0 in the arrays.
 */
#include "html/EntityPicker.h"

#include "editor/widget/QxMemo.h"
#include "html/CharGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

// These three arrays run in parallel and are indexed by grid number minus 1, so each needs
// CharGridCount entries in the same order.
const char *const TabNames[] = {"tabSymbols", "tabExtended", "tabSpecial", "tabCurrency", "TabAscii"};
const char *const TabCaptions[] = {"Symbols", "Extended Characters", "Special", "Currency", "ASCII"};
// A null key marks a tab whose caption is not looked up, so the fifth stays "ASCII" in every
// language.
const char *const TabKeys[] = {"002", "003", "004", "010", nullptr};

} // namespace

THtmlCharsDialog::THtmlCharsDialog(THost host, QWidget *parent) : QWidget(parent), FHost(std::move(host))
{
    setObjectName(QStringLiteral("HtmlCharsDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setDocumentMode(true);
    layout->addWidget(PageControl);
    for (int grid = 1; grid <= CharGridCount; ++grid) {
        auto *page = new QWidget(PageControl);
        page->setObjectName(QString::fromLatin1(TabNames[grid - 1]));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(2, 2, 2, 2);
        FGrids[grid - 1] = MakeGrid(grid);
        pageLayout->addWidget(FGrids[grid - 1]);
        pageLayout->addStretch(1);
        PageControl->addTab(page, QString::fromLatin1(TabCaptions[grid - 1]));
    }
    PageControl->setCurrentIndex(0);
}

QTableWidget *THtmlCharsDialog::StringGrid(int grid) const
{
    return grid >= 1 && grid <= CharGridCount ? FGrids[grid - 1] : nullptr;
}

QTableWidget *THtmlCharsDialog::MakeGrid(int grid)
{
    const int columns = CharGridColumns(grid);
    const int width = grid == 5 ? 23 : 28;
    auto *table = new QTableWidget(CharGridRows, columns);
    table->setObjectName(QStringLiteral("StringGrid%1").arg(grid));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setMinimumSectionSize(width);
    table->horizontalHeader()->setDefaultSectionSize(width);
    table->verticalHeader()->setMinimumSectionSize(18);
    table->verticalHeader()->setDefaultSectionSize(18);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    table->setFont(font);
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    table->setPalette(palette);
    for (int row = 0; row < CharGridRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Cells are numbered row by row: with 20 columns, row 1 and column 3 give 3 + 1 * 20 =
            // 23. A number without a character leaves an empty item.
            if (const auto cell = CharGridCell(grid, column + row * columns)) {
                item->setText(cell->Character());
                item->setToolTip(cell->Entity);
            }
            table->setItem(row, column, item);
        }
    }
    // The vertical scroll bar is off, so the height must hold every row. Room for the horizontal
    // bar is added once the columns pass 600 pixels: at 28 pixels each, 22 columns make 616 and
    // get it, 21 make 588 and do not.
    table->setFixedHeight(CharGridRows * 18 + 2 * table->frameWidth()
                          + (columns * width > 600 ? table->horizontalScrollBar()->sizeHint().height() : 0));
    // Qt passes the row first, SelectCell takes the column first.
    connect(table, &QTableWidget::cellClicked, this, [this, grid](int row, int column) { SelectCell(grid, column, row); });
    connect(table, &QTableWidget::cellActivated, this, [this, grid](int row, int column) { SelectCell(grid, column, row); });
    return table;
}

void THtmlCharsDialog::SelectCell(int grid, int column, int row)
{
    TQxMemo *memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo)
        return;
    const QString text = CharGridText(grid, column + row * CharGridColumns(grid),
                                      memo->Core().Document().Syntax().TagMode);
    if (text.isEmpty())
        return;
    // The step takes the text just looked up and a kind from the same tag mode, so it matches the
    // insertion below.
    if (memo->Core().EditOptions().MacroRecording)
        memo->Core().RecordMacroStep(
            CharGridMacroKind(grid, memo->Core().Document().Syntax().TagMode), 0, text);
    TQxEditOps::SetSelText(memo->Core(), text);
    // The click moved the focus to the grid; handing it back lets typing go on in the editor.
    memo->setFocus();
}

void THtmlCharsDialog::ApplyLanguage()
{
    if (!FHost.Text)
        return;
    setWindowTitle(FHost.Text(QStringLiteral("Html"), QStringLiteral("001"), QStringLiteral("Special Characters")));
    for (int i = 0; i < CharGridCount; ++i)
        if (TabKeys[i])
            PageControl->setTabText(i, FHost.Text(QStringLiteral("Html"), QString::fromLatin1(TabKeys[i]),
                                                   QString::fromLatin1(TabCaptions[i])));
    PageControl->setCurrentIndex(0);
}

void THtmlCharsDialog::showEvent(QShowEvent *event)
{
    ApplyLanguage();
    QWidget::showEvent(event);
}

} // namespace qx
