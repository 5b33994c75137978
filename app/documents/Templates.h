#pragma once

#include "app/documents/DocumentFiles.h"

#include <QString>
#include <QStringList>

namespace qx {

class TSettingsIni;

// Kinds of template folder, by the image index of their node in the new-file
// dialog's tree.
enum TTemplateImage : int {
    tiMiscRoot = 0,
    tiSourceRoot = 1,
    tiText = 2,
    tiAscii = 3,
    tiSyntax = 4,
    tiLanguage = 5,
    tiBinary = 6,
    tiSyntaxName = 7
};

// dataFolder + "/Templates".
QString TemplatesFolder(const QString &dataFolder);

// The extensions ([<syntax name>] Ext, "|"-separated, with their dots) of a
// syntax; an empty value gives one empty extension.
QStringList SyntaxExtensions(const TSettingsIni &ini, const QString &syntaxName);

// Makes the template folder of a kind (image tiText .. tiBinary, or
// tiSyntaxName with the syntax name) and its empty templates when missing,
// and returns the folder. Names are matched without regard to case, so an
// existing "empty.txt" stands for "Empty.txt". Throws std::runtime_error
// when a folder or file cannot be made.
QString EnsureTemplateFolder(const QString &dataFolder, int image, const QString &syntaxName,
                             const TSettingsIni &ini);

// The template files of a folder, sorted, files only.
QStringList TemplateFiles(const QString &folder);

// Appends the old sections "Syntaxlist Programming", "www", "Script" and
// "Other" (when present) to [Syntaxlist] List and Count, unsorted, and
// erases them.
void MergeOldSyntaxLists(TSettingsIni &ini);

// The reading a chosen template opens with: binary in the hex editor; syntax
// and language templates detect; else encoding index 2, 3, 4 of the new-file
// list force UTF-8, UTF-16 LE, UTF-16 BE, the others detect.
TOpenReading TemplateReading(bool binary, bool syntaxOrLanguage, int encodingIndex);

} // namespace qx
