#pragma once
// Every record that crosses the boundary to the host by address.

#include "sdk/entry.h"
#include "sdk/font_record.h"
#include "sdk/host_vector.h"
#include "sdk/label_records.h"
#include "sdk/messages.h"
#include "sdk/scene_records.h"
#include "sdk/screen_records.h"
