#pragma once
// The ten host interfaces of the interface table and the listener interface. Each interface
// declares its virtual functions in slot order (slot 0 first); slots the plug-in never calls hold
// reserved functions, so the numbering is the host's. Hosts implement every function; the
// interfaces are never deleted through their pointers.

#include "sdk/host_services.h"
#include "sdk/label_appearance_service.h"
#include "sdk/message_service.h"
#include "sdk/messages.h"
#include "sdk/model_tree_service.h"
#include "sdk/reserved_services.h"
#include "sdk/scene_object_service.h"
#include "sdk/scene_point_service.h"
#include "sdk/screen_object_service.h"
#include "sdk/view_service.h"
#include "sdk/viewport_service.h"
