/*
 * Compiles a pattern with PCRE2 and runs it over UTF-16 text, giving group positions as indexes
 * into that text. The constructor does the costly work once: it compiles, tries the JIT, and sets
 * up the match limits and a result block that Match reuses. Because that block is shared, calls of
 * Match on one object must not overlap. Match copies the positions into the caller's
 * TQxRegexMatch, which therefore stays valid after the next call.
 */
#include "workspace/QxRegex.h"

// Must stand before the include: it makes the generic pcre2_ names mean the 16-bit functions,
// whose code units have the size of a QChar.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace qx {

namespace {

QString ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    // The result is the length of the text, or negative when PCRE2 has no message for the code;
    // the number itself is shown then.
    const int n = pcre2_get_error_message(code, buffer, 256);
    return n > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), n)
                 : QStringLiteral("error %1").arg(code);
}

} // namespace

EQxRegexError::EQxRegexError(const QString &message, qsizetype offset)
    : std::runtime_error(message.toStdString()), FMessage(message), FOffset(offset)
{
}

QStringView TQxRegexMatch::Group(QStringView subject, int index) const
{
    if (!GroupSet(index))
        return {};
    const TGroup &g = Groups[size_t(index)];
    return subject.mid(g.Start, g.End - g.Start);
}

// Keeps the PCRE2 types out of the header. The free functions accept null, which matters when
// compiling fails and the constructor throws with all three pointers still unset.
struct TQxRegex::TData
{
    pcre2_code *Code = nullptr;
    pcre2_match_context *Context = nullptr;
    pcre2_match_data *MatchData = nullptr;

    ~TData()
    {
        pcre2_match_data_free(MatchData);
        pcre2_match_context_free(Context);
        pcre2_code_free(Code);
    }
};

TQxRegex::TQxRegex(const QString &pattern, const TQxRegexOptions &options)
    : FData(std::make_unique<TData>())
{
    // Lone surrogates in the document are matched around, not refused.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    // Caseless may be combined with PCRE2_LITERAL, but PCRE2_UCP may not: compiling would fail, so
    // the flags below take one or the other.
    if (options.Caseless)
        flags |= PCRE2_CASELESS;
    // \w, \b and the classes know every letter, not only ASCII ones.
    flags |= options.Literal ? PCRE2_LITERAL : PCRE2_UCP;
    int code = 0;
    PCRE2_SIZE offset = 0;
    FData->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                flags, &code, &offset, nullptr);
    if (!FData->Code)
        throw EQxRegexError(ErrorText(code), qsizetype(offset));
    // Where the JIT is missing or refuses the pattern, the interpreter matches.
    pcre2_jit_compile(FData->Code, PCRE2_JIT_COMPLETE);
    FData->Context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(FData->Context, options.MatchLimit);
    pcre2_set_depth_limit(FData->Context, options.DepthLimit);
    // Sized from the pattern, so there is room for each group and pcre2_match does not return 0
    // for a block that is too small.
    FData->MatchData = pcre2_match_data_create_from_pattern(FData->Code, nullptr);
    uint32_t groups = 0;
    pcre2_pattern_info(FData->Code, PCRE2_INFO_CAPTURECOUNT, &groups);
    FGroupCount = int(groups);
}

// Defined here because the unique_ptr can delete TData only where that type is complete.
TQxRegex::~TQxRegex() = default;

bool TQxRegex::Match(QStringView subject, qsizetype start, TQxRegexMatch &match) const
{
    // A start equal to the size is allowed, since an empty match such as "$" can lie at the very
    // end.
    if (start < 0 || start > subject.size())
        return false;
    const int rc = pcre2_match(FData->Code, reinterpret_cast<PCRE2_SPTR>(subject.utf16()),
                               PCRE2_SIZE(subject.size()), PCRE2_SIZE(start), 0, FData->MatchData,
                               FData->Context);
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL)
        return false;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT
        || rc == PCRE2_ERROR_JIT_STACKLIMIT)
        throw EQxRegexError(QStringLiteral("The regular expression needs too much work "
                                           "to match here (%1); simplify the pattern.")
                                .arg(ErrorText(rc)),
                            -1);
    if (rc < 0)
        throw EQxRegexError(ErrorText(rc), -1);
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(FData->MatchData);
    match.Groups.resize(size_t(FGroupCount) + 1);
    for (int i = 0; i <= FGroupCount; ++i) {
        auto &g = match.Groups[size_t(i)];
        // `rc` is one more than the highest group that took part. With (a)|(b), matching "a" gives
        // rc 2, so group 2 is unset by i < rc; matching "b" gives rc 3, and group 1 is found unset
        // by its PCRE2_UNSET entry.
        if (i < rc && ov[2 * i] != PCRE2_UNSET) {
            g.Start = qsizetype(ov[2 * i]);
            g.End = qsizetype(ov[2 * i + 1]);
        } else {
            g.Start = g.End = -1;
        }
    }
    return true;
}

int TQxRegex::GroupNumber(QStringView name) const
{
    // The copy provides the terminating zero that PCRE2 needs and a view may lack.
    const QString n = name.toString();
    const int number = pcre2_substring_number_from_name(FData->Code, reinterpret_cast<PCRE2_SPTR>(n.utf16()));
    return number > 0 ? number : -1;
}

qsizetype NextCharacter(QStringView text, qsizetype pos)
{
    // A lone surrogate counts as one character. At the end of the text the result is size + 1,
    // which Match refuses, so a search loop ends there.
    if (pos + 1 < text.size() && text[pos].isHighSurrogate() && text[pos + 1].isLowSurrogate())
        return pos + 2;
    return pos + 1;
}

} // namespace qx
