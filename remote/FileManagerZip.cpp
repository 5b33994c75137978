// The file manager's zip and unzip commands.
#include "remote/FileManager.h"

namespace qx {

void TFileManager::CompressSelected()
{
    // To be joined to the zip dialog (CompressItems): the selection of the
    // focused local pane into the other pane's folder.
}

void TFileManager::DecompressSelected()
{
    // To be joined to unzipping (DecompressArchive): the first selected item
    // of the focused local pane into the other pane's folder.
}

} // namespace qx
