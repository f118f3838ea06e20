#include "host/model/describe.h"

#include <cstdio>

namespace korax::host {

std::string Utf8(const CString& text) {
    return text.ToUtf8();
}

std::string Text(const CString& text) {
    return "\"" + text.ToUtf8() + "\"";
}

std::string Text(const GUID& id) {
    return GuidToString(id).ToUtf8();
}

std::string Text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

std::string Text(bool value) {
    return value ? "true" : "false";
}

std::string Hex(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", value);
    return buffer;
}

std::string Text(const AcGePoint3d& point) {
    return "(" + Text(point.x) + ", " + Text(point.y) + ", " + Text(point.z) + ")";
}

std::string Text(const AcGeVector3d& vector) {
    return "(" + Text(vector.x) + ", " + Text(vector.y) + ", " + Text(vector.z) + ")";
}

std::string Text(const AcGeMatrix3d& matrix) {
    std::string text = "[";
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned col = 0; col < 4; ++col) {
            if (row || col) text += ' ';
            text += Text(matrix(row, col));
        }
    }
    return text + "]";
}

std::string Text(const PictureItem& item) {
    return "at " + Text(item.position) + " size " + Text(item.width) + " x " + Text(item.height) + " mode " +
           std::to_string(item.mode) + " picture " + std::to_string(item.image.width) + " x " +
           std::to_string(item.image.height);
}

std::string Text(const TextItem& item) {
    return Text(item.text) + " at " + Text(item.position) + " height " + Text(item.height) + " colour " +
           Hex(item.color) + " mode " + std::to_string(item.mode);
}

std::string Text(const ViewCamera& camera) {
    return "eye " + Text(camera.eye) + " target " + Text(camera.target) + " up " + Text(camera.up) +
           " angle " + Text(camera.angle) + " flag " + std::to_string(camera.flag & 0xff);
}

}  // namespace korax::host
