// fuzz-libs: qx_ruleforge
// Syntax files: the input is a .syx file. Scrivo reads it as a document's
// syntax and as the options dialog's preview, colours and folds its sample;
// Ruleforge reads it and saves it. Saving what Ruleforge read must give a
// file that reads back to the same save, and Scrivo must see in that file
// the sample and author lines Ruleforge wrote.

#include "FuzzSupport.h"

#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxSyntax.h"
#include "text/QxWideStrings.h"
#include "ruleforge/SyntaxFile.h"

using namespace qx;

namespace {

// Sample lines coloured and folded per input.
constexpr int kMaxSampleLines = 200;

void ColourAndFold(const QString &path, const QStringList &fallback)
{
    TQxHeadlessView view(8, 16, 80, 25);
    TQxMemoCore memo(&view);
    TQxSyntax reader;
    QStringList sample, info;
    reader.LoadSyntaxForOptions(memo, path, QStringLiteral("Fuzz"), sample, info);
    memo.SetLines(sample.isEmpty() ? fallback : sample.mid(0, kMaxSampleLines));
    memo.Folding().SetAllowFolding(true);
    std::vector<TQxToken> tokens;
    for (int i = 0; i < memo.Lines()->Count(); ++i)
        memo.States().LineTokens(i, tokens);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::WriteScratch(QStringLiteral("syntax/input.syx"), data, size);

    {
        TQxHeadlessView view(8, 16, 80, 25);
        TQxMemoCore document(&view);
        TQxSyntax reader;
        reader.LoadSyntax(document, path, QStringLiteral("Fuzz"));
    }
    // The input's own lines stand in for a sample when it has none.
    TQxWideStringList own;
    TSyntaxLists read;
    try {
        own.LoadFromFile(path);
        LoadSyntaxForEditing(read, path);
    } catch (const EQxStringsError &) {
        return 0; // refused with a message, as the programs show it
    }
    ColourAndFold(path, own.ToStringList().mid(0, kMaxSampleLines));

    const QStringList first = SyntaxFileLines(read);
    // As SaveSyntax writes it, without its flush to the disk.
    const QByteArray bytes = EncodeSyntax(first, qx::platform::TTextEncoding::Utf8);
    const QString saved = fuzz::WriteScratch(QStringLiteral("syntax/saved.syx"),
                                             reinterpret_cast<const uint8_t *>(bytes.constData()),
                                             size_t(bytes.size()));
    TSyntaxLists back;
    LoadSyntaxForEditing(back, saved);
    const QStringList second = SyntaxFileLines(back);
    if (first != second) {
        qsizetype at = 0;
        while (at < first.size() && at < second.size() && first.at(at) == second.at(at))
            ++at;
        fuzz::Fail("a saved definition does not read back to the same save",
                   QStringLiteral("line %1:\n  first:  %2\n  second: %3")
                       .arg(at + 1)
                       .arg(first.value(at).left(200), second.value(at).left(200)));
    }

    TQxSyntax reader;
    TQxSyntaxSwitches preview;
    QStringList sample, info;
    reader.LoadSyntaxForOptions(preview, saved, QStringLiteral("Fuzz"), sample, info);
    fuzz::Check(sample == back.Sample, "Scrivo reads another sample than Ruleforge wrote",
                sample.join(QLatin1Char('\n')) + QStringLiteral("\n----\n") + back.Sample.join(QLatin1Char('\n')));
    fuzz::Check(info == back.Info, "Scrivo reads other author lines than Ruleforge wrote",
                info.join(QLatin1Char('\n')) + QStringLiteral("\n----\n") + back.Info.join(QLatin1Char('\n')));
    return 0;
}
