#pragma once

// Pieces the browser panels share: tool bars with a vertical gradient and
// their buttons.

#include <QColor>
#include <QFrame>
#include <QString>

class QHBoxLayout;
class QToolButton;

namespace qx {

// A tool bar strip: a frame named `name` with a row layout.
QFrame *NewToolbar(QWidget *parent, const QString &name, QHBoxLayout **layout);
// A flat tool button named `name` showing `text`, with hint `hint`.
QToolButton *NewToolButton(QWidget *parent, const QString &name, const QString &text,
                           const QString &hint = QString());
// A vertical gradient from start to end; a raised outer bevel when `raised`.
void SetToolbarGradient(QFrame *bar, const QColor &start, const QColor &end, bool raised);

} // namespace qx
