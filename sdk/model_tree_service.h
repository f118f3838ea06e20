#pragma once
// IModelTreeService (interface table p1): the host's scene model tree.

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "sdk/messages.h"
#include "sdk/scene_records.h"

class IModelTreeService {
  public:
    virtual void Reserved0() = 0;  // slot 0

    // Slot 1. The offset from document coordinates to the host's world coordinates: a world point
    // is a document point plus the offset. True when written.
    virtual bool GetOriginOffset(AcGeVector3d& offset) = 0;

    virtual void Reserved2() = 0;  // slot 2
    virtual void Reserved3() = 0;  // slot 3

    // Slot 4. Registers a model type; the host copies the record during the call. Nodes of the type
    // are reported afterwards with HostMessageCode::ModelNodeReported.
    virtual bool RegisterModelType(const ModelTypeRegistration* registration) = 0;

    virtual void Reserved5() = 0;  // slot 5
    virtual void Reserved6() = 0;  // slot 6

    // Slot 7. Where the host puts the label that node describes, for a placement request whose
    // point is point. hostData is the address of the request's host data, passed through as
    // received; text is passed empty. The caller sets position to (0, 0, 0) and stores what the
    // host writes there. True when position was written.
    virtual bool ComputeLabelPosition(const AcGePoint3d& point, void* hostData, const SceneModelNode& node,
                                      AcGePoint3d& position, CString text) = 0;

    virtual void Reserved8() = 0;  // slot 8
    virtual void Reserved9() = 0;  // slot 9

    // Slot 10. Hides or shows the scene model of that name (an empty name, or one the host does not
    // know, changes nothing). The plug-in always passes true as hostFlag, whose meaning is the
    // host's. True when a model of that name was found.
    virtual bool SetModelHidden(CString name, bool hidden, bool hostFlag) = 0;

  protected:
    ~IModelTreeService() = default;
};
