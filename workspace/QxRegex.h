#pragma once

// Regular expressions on UTF-16 text: PCRE2's 16-bit library in UTF mode,
// so offsets are the document's own character offsets.

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace qx {

// A pattern that does not compile, or a match that ran out of its limits.
class EQxRegexError : public std::runtime_error
{
public:
    // offset: where in the pattern compiling failed (0-based), -1 for a match error.
    EQxRegexError(const QString &message, qsizetype offset);
    QString Message() const { return FMessage; }
    qsizetype Offset() const { return FOffset; }

private:
    QString FMessage;
    qsizetype FOffset;
};

// One match: the whole match is group 0; an unset group has start -1.
struct TQxRegexMatch
{
    struct TGroup
    {
        qsizetype Start = -1;
        qsizetype End = -1;
    };
    std::vector<TGroup> Groups;

    qsizetype Start() const { return Groups[0].Start; }
    qsizetype End() const { return Groups[0].End; }
    qsizetype Length() const { return End() - Start(); }
    bool Empty() const { return Start() == End(); }
    // The text of group `index` in `subject`; empty when unset or out of range.
    QStringView Group(QStringView subject, int index) const;
    bool GroupSet(int index) const
    {
        return index >= 0 && index < int(Groups.size()) && Groups[size_t(index)].Start >= 0;
    }
};

struct TQxRegexOptions
{
    bool Caseless = false;
    // The pattern is a plain text.
    bool Literal = false;
    // Bounds that end a runaway (catastrophic) pattern with an error instead of a hang.
    quint32 MatchLimit = 10'000'000;
    quint32 DepthLimit = 100'000;
};

class TQxRegex
{
public:
    // Throws EQxRegexError with the compile error's message and offset.
    explicit TQxRegex(const QString &pattern, const TQxRegexOptions &options = {});
    ~TQxRegex();
    TQxRegex(const TQxRegex &) = delete;
    TQxRegex &operator=(const TQxRegex &) = delete;

    // The first match at or after `start` (a UTF-16 index), or false. Throws
    // EQxRegexError when a limit is reached.
    bool Match(QStringView subject, qsizetype start, TQxRegexMatch &match) const;
    // Number of capturing groups (without group 0).
    int GroupCount() const { return FGroupCount; }
    // The number of the group called `name`, or -1.
    int GroupNumber(QStringView name) const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
    int FGroupCount = 0;
};

// Index of the next search start after an empty match at `pos`: one
// character on, a surrogate pair counting as one.
qsizetype NextCharacter(QStringView text, qsizetype pos);

} // namespace qx
