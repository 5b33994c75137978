#pragma once

// What Scrivo says to its Tidy helper program (scrivo-tidy) and what the
// helper answers, over the helper's standard input and output. The library
// runs in that helper because it ends the process it runs in on an internal
// fault. Numbers are 32-bit little-endian; a text is its byte count as a
// 64-bit little-endian number, then its UTF-8 bytes.
//
// Request: the four bytes of kTidyRequestMagic, kTidySlotCount numbers in
// TTidySlot order, then the document as a text; nothing follows.
// Reply: records, each a kind byte and its fields:
//   kTidyMessageRecord: level, line and column, then the message text
//   kTidyConfigRecord:  the text of a configuration problem
//   kTidyOutputRecord:  the output (only when it was asked for)
//   kTidyStatusRecord:  the library's status; always last, it ends a whole reply
// After a panic of the library the helper writes the records so far, the
// library's message on standard error, and ends with kTidyPanicExitCode.

namespace qx {

inline constexpr char kTidyHelperName[] = "scrivo-tidy";
inline constexpr char kTidyRequestMagic[4] = {'Q', 'x', 'T', '1'};

enum TTidySlot {
    kTidyIndentSlot,              // 0 auto, 1 yes, 2 no
    kTidyIndentSpacesSlot,
    kTidyIndentAttributesSlot,    // 0 or 1, as every flag
    kTidyUppercaseTagsSlot,
    kTidyUppercaseAttributesSlot,
    kTidyWrapSlot,                // 0: no wrapping
    kTidyForceOutputSlot,
    kTidyOutputSlot,              // 0 html, 1 xhtml, 2 xml
    kTidyAccessibilityLevelSlot,  // 0..3; -1 leaves it unset
    kTidyKeepOutputSlot,          // the output is saved and sent back
    kTidySlotCount
};

inline constexpr char kTidyMessageRecord = 'M';
inline constexpr char kTidyConfigRecord = 'C';
inline constexpr char kTidyOutputRecord = 'O';
inline constexpr char kTidyStatusRecord = 'S';

inline constexpr int kTidyPanicExitCode = 3;

} // namespace qx
