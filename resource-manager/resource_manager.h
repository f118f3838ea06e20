#pragma once
// The picture library: item store, picture folder, callback base and windows.

#include "resource-manager/db_resource.h"
#include "resource-manager/library_folder.h"
#include "resource-manager/manager_interface.h"
#include "resource-manager/picture_names.h"
