#pragma once
// What the picture library exports. The library is built with hidden visibility, so only
// declarations marked with KORAX_RM_API are reachable from the plug-in and the host.

#if defined(_WIN32)
#if defined(KORAX_RM_BUILDING)
#define KORAX_RM_API __declspec(dllexport)
#else
#define KORAX_RM_API __declspec(dllimport)
#endif
#else
#define KORAX_RM_API __attribute__((visibility("default")))
#endif
