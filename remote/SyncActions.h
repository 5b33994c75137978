#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qx {

enum class TSyncKind
{
    Copy,
    Delete
};

// The side an action starts from: a copy's source, a delete's victim.
enum class TSyncSide
{
    Local,
    Remote
};

// One action of a folder synchronisation. The run goes by these fields,
// never by the words shown for them, so a name holding "|" stays one name.
struct TSyncAction
{
    TSyncKind Kind = TSyncKind::Copy;
    TSyncSide Side = TSyncSide::Local;
    QString Path;   // full local or remote path
    QString Target; // the copy's full path on the other side; empty for deletes
    bool Link = false; // a remote delete of a link: the link goes, never what it names

    bool operator==(const TSyncAction &) const = default;
};

// The words the action list shows (from the language file).
struct TSyncWords
{
    QString Copy = QStringLiteral("Copy");
    QString Delete = QStringLiteral("Delete");
    QString Local = QStringLiteral("Local");
    QString Remote = QStringLiteral("Remote");
};

// Kind, side, path and (for copies) target, as the list's columns.
QStringList SyncActionFields(const TSyncAction &action, const TSyncWords &words = {});
// The fields joined by "|", for display and logs only.
QString SyncActionText(const TSyncAction &action, const TSyncWords &words = {});

// The exclusion patterns stored as "a|b|": one per entry, empty ones dropped.
QStringList ExcludesFromText(const QString &stored);
// Each pattern followed by "|".
QString ExcludesToText(const QStringList &patterns);

// Whether `path` (a local or remote path, "/"-separated) is excluded by one
// of `patterns` (each trimmed): a pattern shorter than the path that equals
// its tail; else, on the name after the last "/", "*x*" contains x, "*x"
// ends with x, "x*" starts with x. Case-sensitive.
bool IsExcluded(const QStringList &patterns, const QString &path);

} // namespace qx
