#pragma once
// Optional host services: interfaces a host may offer beyond its interface table. A host that
// has any hands the plug-in its provider once the plug-in is loaded, with the GUID command
// kHostServicesCommand (HostMessageCode::GuidCommand) whose payload is the IHostServiceProvider*.
// The plug-in asks the provider for a service by its id when it needs it and forgets the provider
// at unload. A host that never sends the command offers nothing, and the plug-in does without.
//
// What a caller may rely on: the provider and every service it returns stay valid until the
// plug-in is unloaded; a service id the host does not know answers null.

#include "platform/guid.h"

class IHostServiceProvider {
  public:
    // Slot 0. The service with that id (the interface the id names), or null when the host does
    // not offer it.
    virtual void* QueryService(const GUID& serviceId) = 0;

  protected:
    ~IHostServiceProvider() = default;
};

// The GUID command that hands over the provider; payload: IHostServiceProvider*.
inline constexpr const char16_t* kHostServicesCommand = u"{5D0C1E9A-7B42-4C1F-9E63-2A8F4B7D1C05}";
