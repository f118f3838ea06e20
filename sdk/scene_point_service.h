#pragma once
// IScenePointService (optional, see host_services.h): the nearest point of the scene that the
// view shows at a point of the view. The measuring tools mark what the user clicked on with it;
// a host without it leaves them to find a point themselves.

#include "platform/geometry.h"
#include "platform/guid.h"

// The id to ask the provider for.
inline constexpr const char16_t* kScenePointServiceId = u"{B7E2A4D1-3C58-4F06-8A19-6D0E5C2B9F47}";

class IScenePointService {
  public:
    // Slot 0. The world point (a document point plus the origin offset, as ProjectPoint takes it)
    // nearest to the camera along the line of sight through the view point (x, y): fractions of
    // the view, x from the left edge and y from the top edge (a client pixel (px, py) of a view
    // w x h aims at ((px + 0.5) / w, (py + 0.5) / h)). What is seen: the ground, buildings and the
    // models and model nodes the view shows; not labels (pictures standing in the scene), hidden
    // objects, nor the objects of group ignoredGroup (all-zero: none), so that a tool does not
    // find its own marks. False, with world unchanged, when the line of sight meets nothing.
    virtual bool FindScenePoint(double x, double y, const GUID& ignoredGroup, AcGePoint3d& world) = 0;

  protected:
    ~IScenePointService() = default;
};
