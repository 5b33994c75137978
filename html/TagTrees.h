#pragma once

// What a pick in one of the pop-up tag trees inserts: the text, the caret
// offset inside it and the length of its closing part, from the picked node
// and its ancestors.

#include "html/TagTreeData.h"

#include <QList>
#include <QString>

namespace qx {

struct TTagNodeRef
{
    QString Text;
    int Kind = 0;
};

// The picked node first, then its parent, grandparent ... up to the top.
using TTagPath = QList<TTagNodeRef>;

struct TTagPick
{
    QString Text;        // empty: nothing to insert
    int Caret = -1;      // offset into Text, -1: just before the closing part
    int CloseLength = 0; // length of the closing part at the end of Text
    bool Close = true;   // false: the pick does nothing and the pop-up stays open
};

TTagPick PickTagNode(TTagTreeKind tree, const TTagPath &path);

// The path of node `index` of a tree's data.
TTagPath TagNodePath(TTagTreeKind tree, int index);

// The public and system identifiers of a DOCTYPE label ("HTML 4.01 Strict DTD"),
// and its declaration text; empty for an unknown label.
QString DoctypeDeclaration(const QString &label);

} // namespace qx
