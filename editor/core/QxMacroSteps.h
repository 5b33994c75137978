#pragma once

// The steps of a keyboard macro by the codes its file stores
// (TMacroHolder keeps a step as "code value text"). The codes are the file
// format: a step keeps its number for good, new steps take new numbers.

namespace qx {

enum TQxMacroStep : int {
    msTyped = 0,         // text typed at the caret (one character) or put over the selection
    msInsertText = 1,    // text put over the selection; value 1: pasted
    msDelete = 2,        // value 1 the Delete key, -1 Backspace
    msTab = 3,           // the Tab key
    msLineBreak = 4,     // the Enter key
    msMoveColumns = 5,   // the caret moved by value columns
    msMoveRows = 6,      // the caret moved by value rows
    msLineHome = 7,
    msLineEnd = 8,
    msDuplicateLine = 9,
    msDeleteLine = 10,
    msSnippet = 11,      // text inserted with the caret value characters into it
    // 12 to 23: an HTML tag dialog shown again on replay.
    msButtonDialog = 12,
    msCssDialog = 13,
    msFontDialog = 14,
    msFormDialog = 15,
    msFrameDialog = 16,
    msInputDialog = 17,
    msListDialog = 18,
    msMetaDialog = 19,
    msAnchorDialog = 20,
    msImageDialog = 21,
    msTableDialog = 22,
    msTextareaDialog = 23,
    msIndentedText = 24, // text inserted with each line indented as the caret's
    msTimeDate = 25,     // the date and time of playback inserted
    msColorDialog = 26,  // the colour dialog shown again on replay
    msSelectLineUp = 27,
    msSelectLineDown = 28,
    msSelectCharLeft = 29,
    msSelectCharRight = 30,
    msSelectWordLeft = 31,
    msSelectWordRight = 32,
    msSelectPageUp = 33,
    msSelectPageDown = 34,
    msSelectToDocumentStart = 35,
    msSelectToDocumentEnd = 36,
    msSelectToLineHome = 37,
    msSelectToLineEnd = 38,
    msDeleteSelection = 39,
    msDocumentStart = 40,
    msDocumentEnd = 41,
    msWordRight = 42,
    msWordLeft = 43,
    msLastStep = msWordLeft,
};

} // namespace qx
