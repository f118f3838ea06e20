/*
 * Turns the viewer's remembered state into JSON and back, and keeps the list of recent documents.
 * Loading checks each value by itself: a bad one is dropped and the rest still count, and a file
 * that does not parse gives the empty state. Saving writes a partial file and then renames it over
 * the real one. Cameras and recent documents are found again by the path DocumentKey gives, so
 * callers must look them up with that same key.
 */
#include "host/viewer/remembered_state.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "host/document/json_text.h"
#include "platform/user_folders.h"

namespace korax::host::viewer {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

Json Point(double x, double y, double z) {
    return Json::array({x, y, z});
}

// The outputs may already be written when this returns false, as the check for finite numbers
// comes last; use them only on true.
bool ReadPoint(const Json& json, double& x, double& y, double& z) {
    if (!json.is_array() || json.size() != 3) return false;
    for (const Json& each : json)
        if (!each.is_number()) return false;
    x = json[0].get<double>(), y = json[1].get<double>(), z = json[2].get<double>();
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

std::optional<ViewCamera> ReadCamera(const Json& json) {
    ViewCamera camera;
    // The keys are checked first because operator[] on a const JSON object must not be given a
    // missing key.
    if (!json.is_object() || !json.contains("eye") || !json.contains("target") || !json.contains("up") ||
        !ReadPoint(json["eye"], camera.eye.x, camera.eye.y, camera.eye.z) ||
        !ReadPoint(json["target"], camera.target.x, camera.target.y, camera.target.z) ||
        !ReadPoint(json["up"], camera.up.x, camera.up.y, camera.up.z))
        return std::nullopt;
    // A missing or non-numeric angle keeps ViewCamera's default, which must then pass the range
    // check too.
    if (json.contains("angle") && json["angle"].is_number()) camera.angle = json["angle"].get<double>();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(camera.angle > 0.0 && camera.angle < 3.14)) return std::nullopt;
    return camera;
}

// contains is false for anything but an object, so other JSON types give no value. 12.0 is refused
// too, being a float and not an integer.
std::optional<int> ReadInt(const Json& json, const char* key) {
    if (!json.contains(key) || !json[key].is_number_integer()) return std::nullopt;
    return json[key].get<int>();
}

}  // namespace

fs::path RememberedStateFile() {
    const std::string base = UserBaseFolder(UserFolder::State);
    // The empty path is accepted by both users of it: loading gives an empty state and saving
    // returns false.
    if (base.empty()) return {};
    return fs::path(base) / "korax-host" / "viewer.json";
}

RememberedState LoadRememberedState(const fs::path& file) {
    RememberedState state;
    if (file.empty()) return state;
    std::ifstream in(file, std::ios::binary);
    if (!in) return state;
    // The last argument turns exceptions off: broken text gives a discarded value, which the
    // object test below refuses.
    const Json json = Json::parse(in, nullptr, false);
    if (!json.is_object()) return state;
    if (json.contains("window") && json["window"].is_object()) {
        const Json& window = json["window"];
        const auto x = ReadInt(window, "x"), y = ReadInt(window, "y");
        const auto width = ReadInt(window, "width"), height = ReadInt(window, "height");
        // The place is taken whole or not at all. x and y may be negative, as on a screen left of
        // the main one, but the size must be positive.
        if (x && y && width && height && *width > 0 && *height > 0)
            state.window = WindowPlace{*x, *y, *width, *height};
    }
    if (const auto width = ReadInt(json, "panelWidth"); width && *width > 0) state.panelWidth = width;
    if (json.contains("cameras") && json["cameras"].is_object())
        for (const auto& [document, camera] : json["cameras"].items())
            if (const auto read = ReadCamera(camera)) state.cameras[document] = *read;
    if (json.contains("recent") && json["recent"].is_array())
        for (const Json& each : json["recent"])
            if (each.is_string() && state.recent.size() < kRecentDocuments)
                state.recent.push_back(each.get<std::string>());
    return state;
}

bool SaveRememberedState(const RememberedState& state, const fs::path& file) {
    if (file.empty()) return false;
    Json json = Json::object();
    if (state.window)
        json["window"] = {{"x", state.window->x},
                          {"y", state.window->y},
                          {"width", state.window->width},
                          {"height", state.window->height}};
    if (state.panelWidth) json["panelWidth"] = *state.panelWidth;
    Json cameras = Json::object();
    for (const auto& [document, camera] : state.cameras)
        cameras[document] = {{"eye", Point(camera.eye.x, camera.eye.y, camera.eye.z)},
                             {"target", Point(camera.target.x, camera.target.y, camera.target.z)},
                             {"up", Point(camera.up.x, camera.up.y, camera.up.z)},
                             {"angle", camera.angle}};
    json["cameras"] = std::move(cameras);
    json["recent"] = state.recent;
    std::error_code error;
    // A failure here is not tested, as the partial file then fails to open and the flush below
    // reports it.
    fs::create_directories(file.parent_path(), error);
    // The process id keeps two viewers from writing the same partial file, and staying in the
    // target's folder lets the rename replace it in one step.
    const fs::path partial = file.string() + "." + std::to_string(getpid()) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << PrettyJson(json) << "\n";
        // Flushing brings out write errors such as a full disk before the old file is replaced. An
        // earlier failure to open shows here too.
        if (!out.flush()) {
            fs::remove(partial, error);
            return false;
        }
    }
    fs::rename(partial, file, error);
    // Tested before the removal below, which overwrites error.
    if (!error) return true;
    fs::remove(partial, error);
    return false;
}

void AddRecentDocument(std::vector<std::string>& recent, const std::string& file) {
    // Taken before the list changes, so file may refer to an element of recent. Adding c to [a, b,
    // c] gives [c, a, b].
    const std::string key = DocumentKey(file);
    recent.erase(std::remove(recent.begin(), recent.end(), key), recent.end());
    recent.insert(recent.begin(), key);
    if (recent.size() > kRecentDocuments) recent.resize(kRecentDocuments);
}

// Works on the text of the path: "/d/x/../a.json" becomes "/d/a.json", but symbolic links are not
// followed. A relative path depends on the current folder.
std::string DocumentKey(const std::string& file) {
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    return (error ? fs::path(file) : full).lexically_normal().string();
}

}  // namespace korax::host::viewer
