#pragma once
// The real plug-in in the reference host, with a campus of labels seen from a camera that looks
// north along the y axis: from (0, -100, 0) toward the origin, so a label's depth is its y + 100.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/document/document.h"
#include "host/reports/label_census.h"
#include "host/services/reference_host.h"
#include "nlohmann/json.hpp"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace korax::test {

using Json = nlohmann::ordered_json;

host::DocumentNode FixedNode(const std::string& text, double x, double y, double z, const Json& more = {});
host::DocumentNode SignNode(const std::string& name, double x, double y, double z, const std::string& hint,
                            const Json& more = {});

ViewCamera LookingAt(const AcGePoint3d& eye, const AcGePoint3d& target);

// A label's text picture as the host renders it in the plug-in's default label font.
RgbaImage RenderLabelText(host::ReferenceHost& host, const std::string& text);

class ReadabilityHost : public ::testing::Test {
  protected:
    void TearDown() override;

    // Loads the plug-in with these Config.ini lines ("[Options]" is written first), a view of
    // 800 x 600 and the camera looking north.
    void Start(const std::string& configLines, bool threeDimensional, bool offerServices = true);
    void Open(host::Document document);

    std::map<std::string, host::LabelShowing> Showing() const;
    // The opacity the host draws the label's object with; none when no object shows it.
    std::optional<double> Opacity(const std::string& name) const;
    // Where the view shows a world point, in client pixels.
    POINT PixelOf(const AcGePoint3d& world) const;
    // The texts of a screen layer, in the order added.
    std::vector<std::string> Texts(const char16_t* layer) const;
    // The GUID command asking for the signboard under the pointer.
    std::string SignboardUnderPointer();

    std::unique_ptr<host::ReferenceHost> host;

  private:
    std::unique_ptr<TempFolder> home_;
};

}  // namespace korax::test
