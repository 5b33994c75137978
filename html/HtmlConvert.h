#pragma once

// HTML to readable text: entities, comments removed, block tags to line
// breaks and tabs, the remaining tags removed. Every pass is one walk over
// the text, so a page converts in time linear in its size.

#include <QObject>
#include <QString>

namespace qx {

class THtmlToText : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // -1: no wrapping; it also sets the width of the rule a horizontal-rule
    // tag becomes (70 hyphens at -1, else RightMargin - 2).
    int RightMargin = -1;

    void Convert(const QString &source, QString &dest) const;
    QString Convert(const QString &source) const
    {
        QString dest;
        Convert(source, dest);
        return dest;
    }

    // The passes, in the order Convert runs them.
    static QString DecodeEntities(const QString &text);
    // Comments go whole, tags and text inside them with them.
    static QString RemoveComments(const QString &text);
    QString BreakBlocks(const QString &text) const;
    static QString RemoveTags(const QString &text);
};

} // namespace qx
