// scrivo-tidy: Scrivo's Format/Repair and Validate run libtidy here, in a
// process of their own, because the library ends the process it runs in when
// its document tree breaks ("Panic - tree has lost its integrity", then exit).
// Reads one request on standard input and writes the reply on standard output
// (html/TidyProtocol.h); no Qt, so that starting it costs little.

#include "html/TidyProtocol.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

using namespace qx;

namespace {

// The reply so far: written out at the end, or by the panic handler.
std::string Reply;

void PutNumber(std::string &out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

void PutText(std::string &out, const char *bytes, std::size_t size)
{
    const auto length = static_cast<std::uint64_t>(size);
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    out.append(bytes, size);
}

bool WriteAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, std::string &bytes)
{
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

// The library gives up: what it reported so far and its reason reach Scrivo,
// and the helper ends without returning into the broken library.
void TIDY_CALL Panic(ctmbstr message)
{
    WriteAll(STDOUT_FILENO, Reply);
    WriteAll(STDERR_FILENO, message ? std::string(message) : std::string("Panic"));
    ::_exit(kTidyPanicExitCode);
}

Bool TIDY_CALL ReportMessage(TidyMessage message)
{
    const TidyReportLevel level = tidyGetMessageLevel(message);
    const ctmbstr text = tidyGetMessage(message);
    Reply.push_back(level == TidyConfig ? kTidyConfigRecord : kTidyMessageRecord);
    if (level != TidyConfig) {
        PutNumber(Reply, level);
        PutNumber(Reply, std::max(0, tidyGetMessageLine(message)));
        PutNumber(Reply, std::max(0, tidyGetMessageColumn(message)));
    }
    PutText(Reply, text ? text : "", text ? std::strlen(text) : 0);
    return no; // the library prints nothing itself
}

struct TRequest
{
    std::int32_t Slots[kTidySlotCount] = {};
    std::string Document;
};

// False for anything but a whole request (a wrong start, a short document,
// bytes after it, a document too long for the library).
bool ParseRequest(const std::string &bytes, TRequest &request)
{
    std::size_t at = sizeof kTidyRequestMagic;
    if (bytes.size() < at || std::memcmp(bytes.data(), kTidyRequestMagic, at) != 0)
        return false;
    auto byte = [&](std::size_t k) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[k])); };
    for (std::int32_t &slot : request.Slots) {
        if (bytes.size() - at < 4)
            return false;
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k)
            bits |= static_cast<std::uint32_t>(byte(at + k)) << (8 * k);
        slot = static_cast<std::int32_t>(bits);
        at += 4;
    }
    if (bytes.size() - at < 8)
        return false;
    std::uint64_t length = 0;
    for (int k = 0; k < 8; ++k)
        length |= byte(at + k) << (8 * k);
    at += 8;
    if (length != bytes.size() - at || length > UINT_MAX)
        return false;
    request.Document.assign(bytes, at, std::string::npos);
    return true;
}

std::int32_t Slot(const TRequest &request, TTidySlot slot, std::int32_t low, std::int32_t high)
{
    return std::clamp(request.Slots[slot], low, high);
}

void SetOptions(TidyDoc doc, const TRequest &request)
{
    tidyOptSetValue(doc, TidyCharEncoding, "utf8");
    tidyOptSetValue(doc, TidyInCharEncoding, "utf8");
    tidyOptSetValue(doc, TidyOutCharEncoding, "utf8");
    if (const int level = Slot(request, kTidyAccessibilityLevelSlot, -1, 3); level >= 0)
        tidyOptSetInt(doc, TidyAccessibilityCheckLevel, static_cast<ulong>(level));
    tidyOptSetInt(doc, TidyIndentSpaces, static_cast<ulong>(Slot(request, kTidyIndentSpacesSlot, 0, 1000)));
    tidyOptSetInt(doc, TidyWrapLen, static_cast<ulong>(Slot(request, kTidyWrapSlot, 0, INT_MAX)));
    const int indent = Slot(request, kTidyIndentSlot, 0, 2);
    tidyOptSetInt(doc, TidyIndentContent, indent == 1 ? TidyYesState : indent == 2 ? TidyNoState : TidyAutoState);
    auto flag = [&](TTidySlot slot) { return request.Slots[slot] != 0 ? yes : no; };
    tidyOptSetBool(doc, TidyIndentAttributes, flag(kTidyIndentAttributesSlot));
    tidyOptSetBool(doc, TidyUpperCaseTags, flag(kTidyUppercaseTagsSlot));
    // An enumeration (no, yes, preserve) in newer libraries, not a Boolean.
    tidyOptSetValue(doc, TidyUpperCaseAttrs, request.Slots[kTidyUppercaseAttributesSlot] != 0 ? "yes" : "no");
    tidyOptSetBool(doc, TidyForceOutput, flag(kTidyForceOutputSlot));
    switch (Slot(request, kTidyOutputSlot, 0, 2)) {
    case 0: tidyOptSetBool(doc, TidyHtmlOut, yes); break;
    case 1: tidyOptSetBool(doc, TidyXhtmlOut, yes); break;
    default:
        tidyOptSetBool(doc, TidyXmlDecl, yes);
        tidyOptSetBool(doc, TidyXmlTags, yes);
        tidyOptSetBool(doc, TidyXmlOut, yes);
        break;
    }
}

// Parse, clean and repair, diagnostics and, when asked, the save: the same
// steps, in the same order, as the tidy program. Returns the status.
int RunLibrary(TRequest &request)
{
    TidyDoc doc = tidyCreate();
    SetOptions(doc, request);
    tidySetMessageCallback(doc, ReportMessage);
    // What the library still writes by itself (summaries, notes) goes here
    // rather than to standard error, which carries only a panic.
    TidyBuffer errors;
    tidyBufInit(&errors);
    tidySetErrorBuffer(doc, &errors);

    TidyBuffer input;
    tidyBufInit(&input);
    tidyBufAppend(&input, request.Document.data(), static_cast<uint>(request.Document.size()));
    int status = tidyParseBuffer(doc, &input);
    if (status >= 0)
        status = tidyCleanAndRepair(doc);
    if (status >= 0)
        status = tidyRunDiagnostics(doc);
    if (status > 1 && request.Slots[kTidyForceOutputSlot] == 0)
        status = -1;
    if (status >= 0 && request.Slots[kTidyKeepOutputSlot] != 0) {
        TidyBuffer output;
        tidyBufInit(&output);
        tidySaveBuffer(doc, &output);
        Reply.push_back(kTidyOutputRecord);
        PutText(Reply, reinterpret_cast<const char *>(output.bp), output.bp ? output.size : 0);
        tidyBufFree(&output);
    }
    tidyBufFree(&input);
    tidyRelease(doc);
    tidyBufFree(&errors);
    return status;
}

} // namespace

int main()
{
    std::string bytes;
    TRequest request;
    if (!ReadAll(STDIN_FILENO, bytes) || !ParseRequest(bytes, request)) {
        WriteAll(STDERR_FILENO, "The request to scrivo-tidy is incomplete.");
        return 2;
    }
    bytes = std::string();
    tidySetPanicCall(Panic);
    const int status = RunLibrary(request);
    Reply.push_back(kTidyStatusRecord);
    PutNumber(Reply, status);
    return WriteAll(STDOUT_FILENO, Reply) ? 0 : 1;
}
