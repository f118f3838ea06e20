/*
 * Registers the two modules and makes the host's resource handle current, keeping the earlier
 * handle for the destructor.
 */
#include "tests/support/resource_modules.h"

#include <gtest/gtest.h>

#include "plugin/res/plugin_resources.h"

namespace korax::test {

ResourceModules::ResourceModules()
    : plugin_(RegisterModule(u"Z:\\opt\\korax\\plugins\\KORAXAppLabel.dll")),
      host_(RegisterModule(u"Z:\\opt\\korax\\korax-host.exe")),
      saved_(AfxGetResourceHandle()) {
    EXPECT_TRUE(KORAXAppLabel::RegisterPluginResources(plugin_));
    UseHost();
}

ResourceModules::~ResourceModules() {
    // The earlier handle comes back first, so the current one never names a module already
    // unregistered.
    AfxSetResourceHandle(saved_);
    KORAXAppLabel::UnregisterPluginResources(plugin_);
    UnregisterModule(plugin_);
    UnregisterModule(host_);
}

}  // namespace korax::test
