/*
 * Parses embedded text tables into flat node lists, parents before children, once on first
 * request, and hands out references to the cached lists.
 */
#include "html/TagTreeData.h"

#include <array>

namespace qx {

extern const char HtmlTreeData[];
extern const char CssTreeData[];
extern const char ScriptTreeData[];
extern const char PhpTreeData[];
extern const char XsltTreeData[];

namespace {

QList<TTagTreeNode> ParseTree(const char *data)
{
    QList<TTagTreeNode> nodes;
    QList<int> openAtDepth; // the last node seen at each depth
    const QByteArray text(data);
    for (const QByteArray &line : text.split('\n')) {
        // A line such as "12 x" gives depth 1, kind 2 and text "x"; blank or textless lines are
        // skipped.
        if (line.size() < 4 || line.at(2) != ' ')
            continue;
        TTagTreeNode node;
        node.Depth = line.at(0) - '0';
        node.Kind = line.at(1) - '0';
        node.Text = QString::fromUtf8(line.mid(3));
        Q_ASSERT(node.Depth >= 0 && node.Depth <= openAtDepth.size());
        node.Parent = node.Depth > 0 ? openAtDepth.at(node.Depth - 1) : -1;
        // Forgets deeper nodes, so a later line cannot take a parent from a finished branch.
        openAtDepth.resize(node.Depth);
        openAtDepth.append(int(nodes.size()));
        nodes.append(node);
    }
    return nodes;
}

} // namespace

const QList<TTagTreeNode> &TagTreeNodes(TTagTreeKind tree)
{
    // The order must match the values of TTagTreeKind, which index this array.
    static const std::array<QList<TTagTreeNode>, 5> trees = {
        ParseTree(HtmlTreeData), ParseTree(CssTreeData), ParseTree(ScriptTreeData),
        ParseTree(PhpTreeData),  ParseTree(XsltTreeData),
    };
    return trees.at(static_cast<std::size_t>(tree));
}

} // namespace qx
