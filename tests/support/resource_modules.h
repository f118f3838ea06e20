#pragma once
// Two modules of the test's own: one holding the plug-in's resources (bitmaps, cursor, dialog
// templates) as the module does after attach, and one standing for the host, whose resource handle
// is current until a test switches. Everything is put back on destruction.

#include "platform/environment.h"

namespace korax::test {

class ResourceModules {
  public:
    ResourceModules();
    ~ResourceModules();
    ResourceModules(const ResourceModules&) = delete;
    ResourceModules& operator=(const ResourceModules&) = delete;

    HMODULE plugin() const { return plugin_; }
    HMODULE host() const { return host_; }
    void UsePlugin() const { AfxSetResourceHandle(plugin_); }
    void UseHost() const { AfxSetResourceHandle(host_); }

  private:
    HMODULE plugin_;
    HMODULE host_;
    HINSTANCE saved_;
};

}  // namespace korax::test
