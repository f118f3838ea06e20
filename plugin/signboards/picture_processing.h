#pragma once
// Everything of picture processing in one include: files and working copies, transparency,
// previews.

#include "plugin/signboards/checkerboard_pattern.h"
#include "plugin/signboards/picture_alpha.h"
#include "plugin/signboards/picture_files.h"
#include "plugin/signboards/picture_preview.h"
