#pragma once
// A host state in a home folder of its own, rendered headless; tests skip with the reason when
// the machine cannot render.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/render/frame.h"
#include "host/render/headless_view.h"
#include "host/services/host_state.h"
#include "tests/support/temp_folder.h"

namespace korax::test {

using korax::test::TempFolder;

// Bytes red, green, blue, alpha in memory, as pictures hold them.
constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

RgbaImage SolidImage(uint32_t width, uint32_t height, uint32_t color);
// The top half one colour, the bottom half another: shows which way a picture is turned.
RgbaImage TwoToneImage(uint32_t side, uint32_t top, uint32_t bottom);

// Each channel within `tolerance` of the colour's.
::testing::AssertionResult ColorNear(const host::Rgba& seen, uint32_t expected, int tolerance = 3);

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // A picture object in a new layer of the given order value.
    GUID AddPicture(const std::u16string& layer, int32_t order, const PictureItem& item);
    host::Frame Render() { return view_->Render(state_); }

    TempFolder home_;
    host::HostState state_{home_.path()};
    std::unique_ptr<host::HeadlessView> view_;
};

// The view that would render, or the reason why none can be made.
std::unique_ptr<host::HeadlessView> MakeViewOrReason(std::string& reason);

}  // namespace korax::test
