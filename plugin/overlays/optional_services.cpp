/*
 * Looks up two optional host services on first use and keeps the provider and both answers in the
 * plug-in context, where either accessor triggers the one query for both.
 */
#include "plugin/overlays/optional_services.h"

#include "platform/guid.h"
#include "plugin/base/plugin_context.h"

namespace KORAXAppLabel {

namespace {

// A service is asked for once per provider: the answer stays valid until unload.
struct OptionalServices {
    IHostServiceProvider* provider = nullptr;
    bool asked = false;
    IScenePointService* scenePoint = nullptr;
    ILabelAppearanceService* appearance = nullptr;
};

OptionalServices& Services() {
    return CurrentPluginContext().Get<OptionalServices>();
}

GUID ServiceId(const char16_t* text) {
    GUID id{};
    // A text that does not parse gives the all-zero id, whatever was written to id before.
    return GuidFromString(text, id) ? id : GUID_NULL;
}

OptionalServices& Asked() {
    OptionalServices& services = Services();
    if (!services.asked && services.provider) {
        // Set before the queries, so neither a null answer nor a call that comes back here during
        // them makes the plug-in ask again.
        services.asked = true;
        services.scenePoint = static_cast<IScenePointService*>(
            services.provider->QueryService(ServiceId(kScenePointServiceId)));
        services.appearance = static_cast<ILabelAppearanceService*>(
            services.provider->QueryService(ServiceId(kLabelAppearanceServiceId)));
    }
    return services;
}

}  // namespace

void SetHostServiceProvider(IHostServiceProvider* provider) {
    Services() = OptionalServices{};
    Services().provider = provider;
}

IScenePointService* GetScenePointService() {
    return Asked().scenePoint;
}

ILabelAppearanceService* GetLabelAppearanceService() {
    return Asked().appearance;
}

}  // namespace KORAXAppLabel
