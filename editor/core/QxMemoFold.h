#pragma once

// Fold-region detection of the control core: the scanner hooks and the fold
// word index. The operations themselves are members of TQxFolding
// (QxFolding.cpp).

#include "editor/core/QxMemoCore.h"
#include "syntax/QxScanner.h"

#include <array>
#include <climits>
#include <cstdint>
#include <tuple>
#include <vector>

namespace qx {

struct TQxFoldData : public IQxScanHooks
{
    explicit TQxFoldData(TQxMemoCore *memo);

    void BeginLineScan(int line) override;
    bool UpdateFoldNodes(QStringView rest, int line, TStyle &state) override;
    void CollectBrackets(QChar c, int line) override;
    void FoldWrites(bool on) override { WritesOn = on; }
    const std::uint8_t *FoldChars() override;
    const std::uint8_t *BracketChars() const override;
    void FoldReach(int line) override;
    bool WritesOn = true;

    // The fold words of the styles, prepared for lookups without copies.
    // Asked at every token start of a fold scan: while the sets and words
    // still hold the styles' own strings nothing is compared or built.
    void PrepareWords(const TQxCustomMemoStyles *styles)
    {
        if (styles && styles == WordsFor && Separators.Holds(styles->FoldSeparators)
            && Symbols.Holds(styles->Symbols) && WordsCase == styles->FoldCase
            && WordsCount == styles->FoldWords.Count())
            return;
        PrepareWordsAnew(styles);
    }
    void PrepareWordsAnew(const TQxCustomMemoStyles *styles);
    const TQxCustomMemoStyles *WordsFor = nullptr;
    bool WordsCase = false;
    int WordsCount = -1;
    TQxWordIndex Words;       // every fold word (two-word entries whole)
    TQxWordIndex PairFirst;   // first words of the two-word entries
    // The fold words that are one ASCII character other than a letter or a
    // digit (braces), flagged by that character: found without a lookup,
    // and alike with or without case.
    std::array<std::uint8_t, 128> OneSymbol{};
    bool IsOneSymbolWord(QStringView w) const
    {
        return w.size() == 1 && w[0].unicode() < 128 && OneSymbol[w[0].unicode()];
    }

    // A set of characters looked up per character of every fold word.
    struct TCharSet
    {
        QString Source;
        std::array<std::uint8_t, 256> Latin{};
        bool Other = false;
        void Set(const QString &chars);
        // Still the very string it was set from (shared, so unchanged).
        bool Holds(const QString &chars) const
        {
            return chars.constData() == Source.constData() && chars.size() == Source.size();
        }
        bool Has(QChar c) const
        {
            const char16_t u = c.unicode();
            return u < 256 ? Latin[u] != 0 : (Other && Source.contains(c));
        }
    };
    TCharSet Separators;  // the styles' FoldSeparators
    TCharSet Symbols;     // the styles' Symbols

    // The characters a fold word, a tag or a region marker may begin with
    // (IQxScanHooks::FoldChars), prepared with the words: most token starts
    // are none of them, and the fold hook turns those away before taking a
    // word. Latin-1 beyond ASCII always counts: a lookup without case may
    // fold such a character onto any word.
    std::array<std::uint8_t, 256> FirstChars{};
    bool FirstReady = false;  // prepared for the words
    bool FirstAllTags = false;
    QString FirstRegion;
    void PrepareFirstChars(const TQxCustomMemoStyles *styles)
    {
        PrepareWords(styles);
        if (styles && (!FirstReady || styles->FoldAllTags != FirstAllTags || styles->RegionCommentStart.constData() != FirstRegion.constData()
                       || styles->RegionCommentStart.size() != FirstRegion.size()))
            PrepareFirstCharsAnew(styles);
    }
    void PrepareFirstCharsAnew(const TQxCustomMemoStyles *styles);
    // A rest whose first character above U+0020 begins nothing the fold
    // hook acts on (none at all included).
    bool BeginsNoFoldWord(QStringView rest) const
    {
        for (QChar c : rest) {
            const char16_t u = c.unicode();
            if (u >= 33)
                return u < 256 && !FirstChars[u];
        }
        return true;
    }

    // Regions written that start above AboveLimit (-1: none noted).
    struct TWrite
    {
        int First, Last;
        bool Marked;
        int Level;
        bool operator<(const TWrite &o) const
        {
            return std::tie(First, Last, Marked, Level) < std::tie(o.First, o.Last, o.Marked, o.Level);
        }
        bool operator==(const TWrite &) const = default;
    };
    int AboveLimit = -1;
    std::vector<TWrite> Above;
    void NoteWrite(int first, int last, bool marked, int level)
    {
        if (first < AboveLimit)
            Above.push_back({first, last, marked, level});
    }
    // The first line whose stale line state may still count lines as they
    // were before lines were inserted or removed above it (INT_MAX: none).
    // A refresh that stops early after such an edit leaves the states
    // behind it unscanned, and the next refresh knows no map for them: an
    // old state there may only look like the new one.
    int StaleStatesFrom = INT_MAX;
    // Where the last word the fold hook was handed stands on the line being
    // scanned, as the length of the text from it (-1 none): a run hands the
    // text behind its first blank, the next round the text from the word
    // behind the blanks, and the word is handled once.
    int WordLine = -1;
    qsizetype WordRest = -1;
    // The last "/>" on the line being scanned (its index, -1 none).
    int SelfCloseLine = -1;
    qsizetype LineLength = 0;
    qsizetype LastSelfClose = -1;
    // The header search's line buffer.
    QString AutoIdBuffer;

    // The scanner that builds the fold data: the one handed in, else the
    // core's own.
    TQxLineScanner *External = nullptr;
    TQxMemoCore *Memo;
};

} // namespace qx
