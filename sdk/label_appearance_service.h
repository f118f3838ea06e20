#pragma once
// ILabelAppearanceService (optional, see host_services.h): how strongly a view object is drawn
// and whether a text object carries an outline. Labels fade in and out and hover texts get their
// halo through it; a host without it shows every object fully and texts without an outline.

#include <cstdint>

#include "platform/guid.h"

// The id to ask the provider for.
inline constexpr const char16_t* kLabelAppearanceServiceId = u"{2F9B6C3E-8D14-4A7B-B5E0-91C4D7A36E28}";

class ILabelAppearanceService {
  public:
    // Slot 0. Draws the screen object (picture or text) or scene object with that id at opacity
    // (0 transparent .. 1 as added; values outside are clamped). An object keeps its opacity
    // until it is set again; a new object starts at 1. True when an object has that id.
    virtual bool SetObjectOpacity(const GUID& id, double opacity) = 0;
    // Slot 1. Draws the text object with an outline widthPixels wide around its glyphs in color
    // (bytes red, green, blue, alpha); width 0 removes it. True when a text object has that id.
    virtual bool SetTextOutline(const GUID& id, double widthPixels, uint32_t color) = 0;

  protected:
    ~ILabelAppearanceService() = default;
};
