#pragma once

// Constants shared by the main window, the HTML tools, the project manager
// and the remote sites. Values an installation chooses (the update server,
// the pass phrase of stored passwords) live in its settings, not here.

#include <QString>
#include <QStringView>

#include <string_view>

namespace qx {

class TSettingsIni;

// Signatures that open an encrypted document: the current format, and the
// older line-by-line format (the two differ only in byte 23).
inline constexpr std::string_view kEncryptedSignature{"\x01\x01" "Qx Scrivo Encrypted" "\x01\x02\x06\x06\x01\x01", 27};
inline constexpr std::string_view kEncryptedLineSignature{"\x01\x01" "Qx Scrivo Encrypted" "\x01\x02\x05\x06\x01\x01", 27};

// "VER" and the version's digits without dots (version 3.80).
inline constexpr char kVersionTag[] = "VER3800";

// Path of the version file on the update server.
inline constexpr char kUpdateCheckPath[] = "/info/version.txt";

// Extensions a browser can show, each with its dot, separated by one blank.
inline constexpr char16_t kBrowserExtensions[] = u".shtml .html .xhtml .htm .txt .asp .aspx .php .pl .xml";

inline constexpr char kProjectSettingsExtension[] = ".qxpcfg";
inline constexpr char kProjectExtension[] = ".qxproj";

// True when text is a file URL ("file:" scheme, in any case).
bool IsFileUrl(QStringView text);

// True when ext (with its dot, as ".htm") is one of kBrowserExtensions as a
// whole, in any case: ".h" or ".x" are not, though the list text holds them.
bool IsBrowserExtension(QStringView ext);

// Address of the version file on the installation's update server. A server
// setting without a scheme is reached over HTTPS; one that names its scheme
// keeps it. Empty when the installation names no server.
QString UpdateCheckUrl(const QString &server);
QString UpdateCheckUrl(const TSettingsIni &settings);

// The pass phrase that enciphers stored remote passwords: installation
// configuration, the same for as long as stored passwords are to be read.
QString ProfilePassPhrase(const TSettingsIni &settings);

} // namespace qx
