// fuzz-libs: qx_editor_core
// Keyboard macro files: the input is a .mcr file. It is loaded as the macro
// manager loads it and its steps are replayed on a small document, the way
// Play does. Whatever a step says, the caret stays in the document and
// within the free caret's room beyond its line end.

#include "FuzzSupport.h"

#include "editor/core/MacroHolder.h"
#include "editor/core/QxMacroRecorder.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "text/QxMemoStrings.h"

using namespace qx;

namespace {

// Steps replayed per input: each may pad a line by the free caret's room,
// so the document stays small enough for many runs a second.
constexpr int kMaxSteps = 64;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = fuzz::ScratchPath(QStringLiteral("macros"));
    fuzz::WriteScratch(QStringLiteral("macros/input.mcr"), data, size);
    TMacroHolder holder(folder);
    try {
        if (!holder.LoadMacro(QStringLiteral("input")))
            fuzz::Fail("the macro file written was not found");
    } catch (const EQxMacroError &) {
        return 0;
    }
    TMacroHolder played(folder);
    played.Steps = holder.Steps.mid(0, kMaxSteps);

    TQxHeadlessView view(8, 16, 80, 25);
    TQxMemoCore memo(&view);
    memo.SetMacroFolder(folder);
    memo.SetLines({QStringLiteral("\tfirst line"), QStringLiteral("second"), QString(),
                   QStringLiteral("  fourth {line}")});
    memo.EditView().SetCaretPos({1, 3});
    TQxMacroPlayer::Replay(memo, played);

    // The caret is a place in the rows shown (a long line is wrapped).
    const int line = memo.EditView().Selection().CaretLine;
    fuzz::Check(line >= 0 && line < memo.EditView().Rows().Count(), "the caret left the document",
                QString::number(line));
    fuzz::Check(memo.EditView().Selection().CaretCol >= 0 &&
                    memo.EditView().Selection().CaretCol <=
                        memo.EditView().Rows().Length(line) + TQxMemoCore::kMaxFreeColumns,
                "the caret stands further beyond its line end than the free caret may",
                QString::number(memo.EditView().Selection().CaretCol));
    return 0;
}
