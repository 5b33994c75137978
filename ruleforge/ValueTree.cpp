/*
 * Builds two-column name and value trees whose values are edited in place, with the editor picked
 * by row. AddValueRow stores the row's kind on the first column; the delegate reads it there when
 * the view asks for an editor, loads the cell's value and writes it back on commit. The delegate
 * remembers the editor it opened last, so call CommitOpenEditor before reading the tree to include
 * a value still being typed.
 */
#include "ruleforge/ValueTree.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace qx {

namespace {
constexpr int KindRole = Qt::UserRole + 1;
}

TValueDelegate::TValueDelegate(const QString &defaultChoice, std::function<void()> onTryEdit,
                               QObject *parent)
    : QStyledItemDelegate(parent), FDefaultChoice(defaultChoice), FOnTryEdit(std::move(onTryEdit))
{
}

QWidget *TValueDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // Item flags cover the whole row, so without this test the name could be edited too.
    if (index.column() != 1)
        return nullptr;
    // A row with no stored kind reads as 0, which is reNone, and gets no editor.
    const int kind = index.siblingAtColumn(0).data(KindRole).toInt();
    if (kind != reText && kind != reYesNo)
        return nullptr;
    if (FOnTryEdit)
        FOnTryEdit();
    if (kind == reText) {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        FOpenEditor = edit;
        return edit;
    }
    auto *choice = new QComboBox(parent);
    choice->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    // A choice made with the mouse is taken at once.
    connect(choice, &QComboBox::activated, this, [this, choice] {
        // The signals need a non-const delegate, while createEditor is const. Commit comes before
        // close, since closing alone would drop the choice.
        auto *self = const_cast<TValueDelegate *>(this);
        emit self->commitData(choice);
        emit self->closeEditor(choice);
    });
    Q_UNUSED(option);
    FOpenEditor = choice;
    return choice;
}

void TValueDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(value);
        return;
    }
    // The match is exact: with "No" as the default, an empty value selects entry 1, while "yes"
    // gives -1 and leaves the box blank.
    if (auto *choice = qobject_cast<QComboBox *>(editor))
        choice->setCurrentIndex(choice->findText(value.isEmpty() ? FDefaultChoice : value));
}

void TValueDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
    else if (auto *choice = qobject_cast<QComboBox *>(editor))
        model->setData(index, choice->currentText(), Qt::EditRole);
}

void TValueDelegate::CommitOpenEditor()
{
    if (QWidget *editor = FOpenEditor.data()) {
        // Forgotten first, so a second call made before the view has destroyed the editor commits
        // nothing. Once an editor is destroyed, the QPointer is null by itself.
        FOpenEditor.clear();
        emit commitData(editor);
        emit closeEditor(editor);
    }
}

void CommitOpenEditor(QTreeWidget *tree)
{
    if (auto *delegate = qobject_cast<TValueDelegate *>(tree->itemDelegate()))
        delegate->CommitOpenEditor();
}

QTreeWidget *CreateValueTree(QWidget *parent, const QString &objectName,
                             const QString &nameCaption, const QString &defaultChoice,
                             std::function<void()> onTryEdit)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(objectName);
    tree->setColumnCount(2);
    tree->setHeaderLabels({nameCaption, QStringLiteral("Value")});
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setAlternatingRowColors(true);
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // A view does not own its delegate, so the tree is made its parent to destroy it.
    tree->setItemDelegate(new TValueDelegate(defaultChoice, std::move(onTryEdit), tree));
    tree->header()->setStretchLastSection(true);
    tree->setColumnWidth(0, 190);
    return tree;
}

QTreeWidgetItem *AddValueRow(QTreeWidget *tree, const QString &name, TRowEditor kind)
{
    auto *item = new QTreeWidgetItem(tree, {name, QString()});
    item->setData(0, KindRole, int(kind));
    // Such a row still looks active but can be neither selected nor edited.
    if (kind == reNone)
        item->setFlags(Qt::ItemIsEnabled);
    else
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}

TRowEditor RowEditor(const QTreeWidgetItem *item)
{
    return TRowEditor(item->data(0, KindRole).toInt());
}

} // namespace qx
