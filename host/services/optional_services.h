#pragma once
// The reference host's optional services (sdk/host_services.h): the scene point under a point of
// the view, and the appearance of view objects (opacity, text outlines). The host hands the
// provider to the plug-in after loading it, unless its configuration says not to; every service
// call is journaled and may be refused like the interface table's.

#include "host/services/host_state.h"
#include "sdk/interfaces.h"

namespace korax::host {

class ScenePointService final : public IScenePointService {
  public:
    explicit ScenePointService(HostState& state) : state_(state) {}
    bool FindScenePoint(double x, double y, const GUID& ignoredGroup, AcGePoint3d& world) override;

  private:
    HostState& state_;
};

class LabelAppearanceService final : public ILabelAppearanceService {
  public:
    explicit LabelAppearanceService(HostState& state) : state_(state) {}
    bool SetObjectOpacity(const GUID& id, double opacity) override;
    bool SetTextOutline(const GUID& id, double widthPixels, uint32_t color) override;

  private:
    HostState& state_;
};

class OptionalServices final : public IHostServiceProvider {
  public:
    explicit OptionalServices(HostState& state) : state_(state), scenePoint_(state), appearance_(state) {}
    void* QueryService(const GUID& serviceId) override;

  private:
    HostState& state_;
    ScenePointService scenePoint_;
    LabelAppearanceService appearance_;
};

}  // namespace korax::host
