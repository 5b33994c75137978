#pragma once

// The fixed vocabulary of the five pop-up tag trees, in tree order. Each
// node carries a kind that its tree's pick rule reads (see TagTrees.h).

#include <QList>
#include <QString>

namespace qx {

enum class TTagTreeKind { Html, Css, Script, Php, Xslt };

struct TTagTreeNode
{
    QString Text;
    int Kind = 0;
    int Depth = 0;
    int Parent = -1; // index of the parent node, -1 at the top
};

// All nodes of a tree in display order (parsed once, kept for the program's life).
const QList<TTagTreeNode> &TagTreeNodes(TTagTreeKind tree);

// Html tree kinds.
constexpr int HtmlElement = 0, HtmlAttribute = 1, HtmlEvent = 2, HtmlDeclValue = 3;
// Css tree kinds.
constexpr int CssProperty = 0, CssValue = 1, CssInherit = 2;
// Php tree kinds.
constexpr int PhpFunctionCategory = 0, PhpFunction = 1, PhpConstantCategory = 2, PhpConstant = 3;
// JavaScript tree kinds.
constexpr int JsCoreObject = 0, JsDomObject = 1, JsProperty = 2, JsMethod = 3, JsEvent = 4, JsValue = 5,
              JsCollection = 6, JsElementObject = 7, JsSubObject = 8;
// Xslt tree kinds.
constexpr int XslFunction = 0, XslElement = 1, XslAttribute = 2, XslElementsGroup = 3, XslFunctionsGroup = 4;

} // namespace qx
