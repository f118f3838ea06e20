#pragma once
// The host's optional services (sdk/host_services.h) as the plug-in finds them: the provider the
// host handed over, and the services asked of it. Every accessor answers null when the host
// offered no provider, or its provider does not know the service; callers then keep the rule they
// follow without it.

#include "sdk/interfaces.h"

namespace KORAXAppLabel {

// Keeps the provider (null forgets it) and forgets the services asked of the previous one.
void SetHostServiceProvider(IHostServiceProvider* provider);

IScenePointService* GetScenePointService();
ILabelAppearanceService* GetLabelAppearanceService();

}  // namespace KORAXAppLabel
