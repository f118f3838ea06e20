#pragma once
// An option's value that the GIS commands cannot take (a system PROJ does not know, a format
// GDAL does not write, a filter it refuses): the command line reports it as a usage error.

#include "host/host_error.h"

namespace korax::host::gis {

class OptionValueError : public HostError {
  public:
    using HostError::HostError;
};

}  // namespace korax::host::gis
