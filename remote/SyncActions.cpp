/*
 * Turns planned sync actions into the columns and the line shown for them, and exclusion patterns
 * into their stored form and back. It also decides whether a path is excluded, first by the tail
 * of the whole path and then by wildcards on its last name. The functions keep no state.
 */
#include "remote/SyncActions.h"

namespace qx {

QStringList SyncActionFields(const TSyncAction &action, const TSyncWords &words)
{
    QStringList fields{action.Kind == TSyncKind::Copy ? words.Copy : words.Delete,
                       action.Side == TSyncSide::Local ? words.Local : words.Remote, action.Path};
    if (action.Kind == TSyncKind::Copy)
        fields << action.Target;
    return fields;
}

QString SyncActionText(const TSyncAction &action, const TSyncWords &words)
{
    return SyncActionFields(action, words).join(u'|');
}

QStringList ExcludesFromText(const QString &stored)
{
    QStringList patterns;
    for (const QString &part : stored.split(u'|'))
        if (!part.isEmpty())
            patterns << part;
    return patterns;
}

// The two patterns "*.o" and "tmp" give "*.o|tmp|"; ExcludesFromText drops the empty part after
// the last bar, so the list comes back the same.
QString ExcludesToText(const QStringList &patterns)
{
    QString text;
    for (const QString &pattern : patterns)
        text += pattern + u'|';
    return text;
}

namespace {

bool MatchesName(const QString &pattern, const QString &name)
{
    const bool lead = pattern.startsWith(u'*');
    // The size test keeps a lone "*" from counting as both ends: it goes to the lead case with an
    // empty rest and so matches the name.
    const bool trail = pattern.size() > 1 && pattern.endsWith(u'*');
    if (lead && trail)
        return name.contains(pattern.mid(1, pattern.size() - 2));
    if (lead)
        return name.endsWith(pattern.mid(1));
    if (trail)
        return name.startsWith(pattern.left(pattern.size() - 1));
    return false;
}

} // namespace

bool IsExcluded(const QStringList &patterns, const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    for (const QString &raw : patterns) {
        const QString pattern = raw.trimmed();
        if (pattern.isEmpty())
            continue;
        // The tail is not anchored at a separator: "db" also excludes "x.db".
        if (path.size() > pattern.size() && path.endsWith(pattern))
            return true;
        // With "*.tmp" and "/a/b.tmp" the tail test fails on the literal star, and the name
        // "b.tmp" matches here.
        if (MatchesName(pattern, name))
            return true;
    }
    return false;
}

} // namespace qx
