#pragma once

#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

// Which in-place editor a row's value takes; kept on the row's first column.
enum TRowEditor : int { reNone = 0, reText = 1, reYesNo = 8 };

// The in-place editors of a two-column tree: a one-line edit or a Yes/No
// choice, by the row's kind, in the value column only. Every edit request
// is reported through onTryEdit, whether or not the value then changes.
class TValueDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // defaultChoice is what the Yes/No editor shows for an empty value
    // ("" shows no choice).
    TValueDelegate(const QString &defaultChoice, std::function<void()> onTryEdit,
                   QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // Takes the value of an editor still open into the tree and closes it,
    // so that a save reads what the user typed.
    void CommitOpenEditor();

private:
    mutable QPointer<QWidget> FOpenEditor;
    QString FDefaultChoice;
    std::function<void()> FOnTryEdit;
};

// A two-column tree whose second column is edited in place.
QTreeWidget *CreateValueTree(QWidget *parent, const QString &objectName,
                             const QString &nameCaption, const QString &defaultChoice,
                             std::function<void()> onTryEdit);
// Commits the tree's open in-place editor, if any.
void CommitOpenEditor(QTreeWidget *tree);
QTreeWidgetItem *AddValueRow(QTreeWidget *tree, const QString &name, TRowEditor kind);
TRowEditor RowEditor(const QTreeWidgetItem *item);

} // namespace qx
