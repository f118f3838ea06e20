// Compiling the SDK headers once here makes their layout assertions fire at build time.
#include "sdk/entry.h"
#include "sdk/interfaces.h"
#include "sdk/records.h"
