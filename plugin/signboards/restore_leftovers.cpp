#include "plugin/signboards/restore_leftovers.h"

#include "platform/native_file.h"
#include "platform/paths.h"
#include "resource-manager/db_resource.h"

namespace KORAXAppLabel {

namespace {

constexpr char kRestoreSuffix[] = ".part";

}  // namespace

CString MakeRestoreTemporaryPath(const CString& fullName) {
    // The name grows by ASCII only, so the Windows path stays the one given.
    return CString::FromUtf8(MakeWriterTemporaryName(fullName.ToUtf8(), kRestoreSuffix));
}

void RemoveCrashLeftovers() {
    const CString pictureFolder = KORAXResourceManager::CDBResource::GetItemPictureFolderFullPath();
    if (IsDirectory(pictureFolder.View()))
        RemoveStaleWriterTemporaries(ToNativePath(pictureFolder.View()), kRestoreSuffix);
    RemoveStalePrivateTempFolders();
}

}  // namespace KORAXAppLabel
