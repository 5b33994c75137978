#pragma once

// Random editing sessions on the offscreen control: a session is a script
// (settings, start text, actions) drawn from a seed or written by hand, run
// on a real window, with every invariant checked after every action. A
// failing script shrinks to a short one that still fails the same way.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace qx::test {

// One action of a session; what its numbers mean depends on its name (see
// MemoSession.cpp). Numbers are taken modulo what the text offers when the
// action runs, so that any script runs on any text.
struct TSessionAction
{
    QString Name;
    std::vector<int> Args;
    QStringList Texts;
    // The action as a script line, and back (false for a line that does not parse).
    QString Format() const;
    static bool Parse(const QString &line, TSessionAction &action);
};

struct TSessionSettings
{
    QString Syntax = QStringLiteral("text"); // c, html, pascal, text
    bool Folding = false;
    bool WordWrap = false;
    bool Overwrite = false;
    bool FreeCaret = false;
    bool AutoIndent = false;
    bool SmartBackspace = false;
    int Width = 640; // of the window, in pixels
    // The text area's width in pixels, when given: the window is sized to
    // give it (sessions taken down elsewhere name that width, not the window's).
    int TextWidth = 0;
    bool ShowTabs = false;    // tabs painted as tab marks
    bool TabAsSpaces = true; // the Tab key and typed tabs give spaces (else tabs)
    int TabSize = 4;          // columns from one tab stop to the next
    // Undo-all and redo-all are checked after every action (else at macro
    // ends and at the session end only, so that long typing runs merge).
    bool UndoEveryStep = true;
    QString Format() const;
    static bool Parse(const QString &line, TSessionSettings &settings);
};

struct TSessionScript
{
    TSessionSettings Settings;
    QStringList Start;
    std::vector<TSessionAction> Actions;

    // Script lines: "set ...", "text ..." and one line an action.
    QStringList Lines() const;
    static bool FromLines(const QStringList &lines, TSessionScript &script, QString *error);
    // As the rows of a QTest table, to paste into the test.
    QString AsTableRow(const QString &name) const;
};

// The session of a seed: settings, start text and 10 to 70 actions;
// without `astral`, characters outside the Basic Multilingual Plane are
// left out of its texts.
TSessionScript DrawSession(std::uint64_t seed, bool astral = true);

// Runs the script in a fresh control; empty when every check held, else the
// first fault with the action it followed.
QString RunSession(const TSessionScript &script);

// The shortest script found that still fails with a fault of the same kind
// (its first words); tries runs for at most `budgetMs`.
TSessionScript ShrinkSession(const TSessionScript &failing, const QString &fault, int budgetMs);

// What kind of fault a message tells (the words before the first number).
QString FaultKind(const QString &fault);

} // namespace qx::test
