#pragma once
// Coordinate reference systems and transformations through PROJ.
//
// Every transformation takes and gives coordinates longitude or easting first (PROJ's
// "normalized for visualization" order, OGR's traditional GIS order), whatever axis order the
// system's definition declares.

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace korax::host::gis {

struct ProjObject;  // a PROJ object with the context it was made in

// A coordinate reference system PROJ accepts: "EPSG:32650", "OGC:CRS84", WKT, PROJJSON, or a
// PROJ string ("+proj=utm +zone=50 +datum=WGS84", taken as a system even without +type=crs).
class Crs {
  public:
    // Throws HostError "<what>: '<definition>' is not a coordinate reference system PROJ knows (…)".
    static Crs Parse(const std::string& definition, const std::string& what);

    Crs(Crs&&) noexcept;
    Crs& operator=(Crs&&) noexcept;
    ~Crs();

    std::string Name() const;  // e.g. "WGS 84 / UTM zone 50N"
    bool IsGeographic() const;
    // For a projected system (also the horizontal part of a compound one): the unit of its first
    // horizontal axis, e.g. "metre"; empty for other systems.
    std::string ProjectedUnit(double& metresPerUnit) const;
    // Where the system is meant to be used, degrees west, south, east, north; empty when its
    // definition does not say.
    std::optional<std::array<double, 4>> AreaOfUse() const;
    // The geographic system (longitude, latitude) of its datum.
    Crs Geographic() const;

    const ProjObject& Object() const { return *object_; }

  private:
    explicit Crs(std::unique_ptr<ProjObject> object);
    std::unique_ptr<ProjObject> object_;
};

// Crs::Parse for a command-line option: its failure is an OptionValueError.
Crs ParseOptionCrs(const std::string& definition, const std::string& option);

// From one system to another; the inputs stay the caller's.
class Transform {
  public:
    // Throws HostError when PROJ finds no way between the two.
    Transform(const Crs& from, const Crs& to);
    Transform(Transform&&) noexcept;
    ~Transform();

    // x, y, z in the source system to the target's; empty when PROJ cannot transform the point.
    std::optional<std::array<double, 3>> Apply(const std::array<double, 3>& point) const;

  private:
    std::unique_ptr<ProjObject> operation_;
};

// The document's own system must put scene metres on its axes: a projected system in metres.
// Throws HostError "<what>: <name> is …" otherwise.
void CheckDocumentCrs(const Crs& crs, const std::string& what);

}  // namespace korax::host::gis
