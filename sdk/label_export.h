#pragma once
// The module is built with hidden symbols; what the host may link against is marked here.

#if defined(__GNUC__) || defined(__clang__)
#define KORAX_LABEL_API __attribute__((visibility("default")))
#else
#define KORAX_LABEL_API
#endif
