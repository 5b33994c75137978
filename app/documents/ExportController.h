#pragma once

#include "app/documents/DocumentTabs.h"

namespace qx {

class IQxMainFormServices;
class TDocumentController;
class TSaveController;

// Copies of the active document in another form: Save As Html (coloured or
// plain), the HTML page in a new document, and Save As Template. The
// document itself keeps its name, encoding and Modified flag.
class TExportController
{
public:
    TExportController(IQxMainFormServices &services, TDocumentController &documents, TSaveController &saving,
                      IQxDocumentTabs &tabs);

    // Save As Html: the page written where the save dialog says.
    void SaveAsHtmlFile(bool coloured);
    void FileSaveHtmlClick() { SaveAsHtmlFile(true); }
    void SaveAsHtmlBWActionExecute() { SaveAsHtmlFile(false); }
    // The HTML page of the active document in a new untitled document.
    void ConvertToHtml(bool coloured);
    void ConvertHtmlSyntaxClick() { ConvertToHtml(true); }
    void ConvertHtmlBWClick() { ConvertToHtml(false); }
    // Save As Template: the template dialog, then the document written as
    // the template it names (always plain text).
    void SaveAsTemplateActionExecute();

private:
    void RefreshExplorerFiles();

    IQxMainFormServices &FServices;
    TDocumentController &FDocuments;
    TSaveController &FSaving;
    IQxDocumentTabs &FTabs;
};

} // namespace qx
