/*
 * Serves groups of settings from memory and goes back to the settings store only when a group's
 * interval has run out. Each group is a struct of its own type, fetched from the current plugin
 * context, that pairs a clock with the values last read. A reader asks the clock first, refills
 * the whole group if it is due, and hands out copies, so callers cannot alter the kept values. The
 * groups age independently of each other.
 */
#include "plugin/settings/cached_settings.h"

#include "platform/environment.h"
#include "plugin/base/plugin_context.h"
#include "plugin/settings/setting_keys.h"
#include "plugin/settings/settings_store.h"

namespace KORAXAppLabel {
namespace {

// When a group was last read. Until its first read a group is due whatever the clock says, so a
// clock that starts near 0 cannot hand out the placeholders of a group that was never read.
class RefreshClock {
  public:
    explicit RefreshClock(uint32_t intervalMs) : intervalMs_(intervalMs) {}

    // True when the group must be read now; records the read time then.
    bool Due() {
        // The unsigned difference stays right when the tick count wraps: a last read at 0xFFFFFF00
        // and a present count of 0x00000100 are 512 ms apart. A difference equal to the interval
        // is already due, so at 1500 ms a 1500 ms group is read again.
        const uint32_t now = GetTickCount();
        if (read_ && now - lastRead_ < intervalMs_) return false;
        // The time is recorded before the caller has read anything, so a true result must be
        // followed by reading the whole group; a second call within the interval would answer
        // false.
        read_ = true;
        lastRead_ = now;
        return true;
    }

  private:
    uint32_t intervalMs_;
    uint32_t lastRead_ = 0;
    bool read_ = false;
};

struct NorthLabelGroup {
    RefreshClock clock{kNorthLabelRefreshMs};
    CString pictureName;
    double viewHeightPixels = 0.0;
};

struct SweepTextGroup {
    RefreshClock clock{kSweepTextHeightRefreshMs};
    // A placeholder: the first call is always due and replaces it before anything is returned.
    int heightPixels = 24;
};

struct TextColorGroup {
    RefreshClock clock{kTextColorsRefreshMs};
    TextColors colors;
};

struct ViewportGroup {
    RefreshClock clock{kViewportConfigRefreshMs};
    ViewportMapConfig config;
};

struct ReadabilityGroup {
    RefreshClock clock{kReadabilityRefreshMs};
    ReadabilitySettings settings;
};

// Out-of-range numbers wrap instead of being clamped: 256 gives 0 and -1 gives 255.
uint8_t LowByte(const SettingKey& key) {
    return static_cast<uint8_t>(ReadIntSetting(key) & 0xff);
}

RgbaColor ReadColor(const SettingKey& red, const SettingKey& green, const SettingKey& blue,
                    const SettingKey& alpha) {
    // Named steps keep the file's reading order red, green, blue, alpha.
    const uint8_t r = LowByte(red);
    // Passing the four reads straight to MakeRgbaColor would leave their order open, since C++
    // does not fix the order in which arguments are evaluated.
    const uint8_t g = LowByte(green);
    const uint8_t b = LowByte(blue);
    const uint8_t a = LowByte(alpha);
    return MakeRgbaColor(r, g, b, a);
}

}  // namespace

bool ReadNorthLabelConfig(CString& pictureName, double& viewHeightPixels) {
    // Must be a reference: with a copy, the clock and the values would be lost on return and each
    // call would read again.
    NorthLabelGroup& group = CurrentPluginContext().Get<NorthLabelGroup>();
    if (group.clock.Due()) {
        group.pictureName = ReadSetting(kNorthLabelPictureName);
        group.viewHeightPixels = ReadDoubleSetting(kNorthLabelViewHeightPixels);
    }
    pictureName = group.pictureName;
    viewHeightPixels = group.viewHeightPixels;
    return true;
}

int ReadSweepTextHeight() {
    SweepTextGroup& group = CurrentPluginContext().Get<SweepTextGroup>();
    if (group.clock.Due()) group.heightPixels = ReadIntSetting(kSweepLabelHeightPixel);
    return group.heightPixels;
}

TextColors ReadTextColors() {
    TextColorGroup& group = CurrentPluginContext().Get<TextColorGroup>();
    if (group.clock.Due()) {
        // Text and background share one clock, so both are refreshed in the same call.
        group.colors.text = ReadColor(kTextColorRed, kTextColorGreen, kTextColorBlue, kTextColorAlpha);
        group.colors.background =
            ReadColor(kTextBackColorRed, kTextBackColorGreen, kTextBackColorBlue, kTextBackColorAlpha);
    }
    return group.colors;
}

ViewportMapConfig ReadViewportConfig() {
    ViewportGroup& group = CurrentPluginContext().Get<ViewportGroup>();
    if (group.clock.Due()) {
        // An alias of the kept record, so the reads below update the cache itself. A field added
        // to ViewportMapConfig needs its read here, or it keeps its initial value.
        ViewportMapConfig& config = group.config;
        config.widthPixels = ReadIntSetting(kViewportWidthPixels);
        config.heightPixels = ReadIntSetting(kViewportHeightPixels);
        config.rangeScale = ReadDoubleSetting(kViewportRangeScale);
        config.innerNorthLabelWidthPixels = ReadIntSetting(kViewportInnerNorthLabelWidthPixels);
        config.cameraPicture = ReadSetting(kViewportCameraPicture);
        config.cameraWidthPixels = ReadIntSetting(kViewportCameraWidthPixels);
        config.alpha = ReadIntSetting(kViewportAlpha);
    }
    return group.config;
}

ReadabilitySettings ReadReadabilitySettings() {
    ReadabilityGroup& group = CurrentPluginContext().Get<ReadabilityGroup>();
    if (group.clock.Due()) {
        ReadabilitySettings& settings = group.settings;
        // These values may be up to one interval old, so an edited setting shows at the first call
        // made 1500 ms or more after the last read.
        settings.declutter = ReadBoolSetting(kDeclutterLabels);
        settings.haloWidthPixels = ReadIntSetting(kHaloWidthPixels);
        settings.haloColor = ReadColor(kHaloRed, kHaloGreen, kHaloBlue, kHaloAlpha);
        settings.nearDistance = ReadDoubleSetting(kNearDistance);
        settings.fadeDistance = ReadDoubleSetting(kFadeDistance);
    }
    return group.settings;
}

}  // namespace KORAXAppLabel
