#pragma once
// File › Import…: GIS vector data chosen in a window of the chrome (its layers and the field
// the labels' texts come from), imported into the open document with a progress bar.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/gis/import.h"

namespace korax::host::viewer {

struct GisImportOutcome {
    Document document;  // the document with the labels imported
    gis::ImportCounts counts;
    std::string skips;  // one line for each feature left out
};

// Imports into a copy of `document`, so that a failure leaves the document as it was. Throws
// HostError with the reason (data GDAL cannot read, no system for the data, ...).
GisImportOutcome ImportGisData(const Document& document, const gis::ImportOptions& options);

class GisImportWindow {
  public:
    enum class Request { None, Browse, Import };

    void Show() { shown_ = true; }
    bool Shown() const { return shown_; }
    // Whether the window, as last drawn, covers this point of the main window.
    bool Covers(int x, int y) const {
        return shown_ && x >= area_[0] && y >= area_[1] && x < area_[2] && y < area_[3];
    }

    // Reads the data's layers and fields; an error is shown in the window instead.
    void ChooseData(const std::string& path);
    // Draws the window with its top-left corner at (x, y); what the user asked for this frame.
    Request Draw(float x, float y);

    // The options the window's choices make.
    gis::ImportOptions Options() const;

    void Started();
    void Progressed(int64_t done, int64_t total) { done_ = done, total_ = total; }
    void Finished(std::string result, std::string skips);
    void Failed(std::string error);
    bool Running() const { return running_; }

  private:
    struct Layer {
        std::string name;
        std::vector<std::string> fields;
        int64_t features = -1;
        bool hasCrs = false;
    };

    bool shown_ = false;
    float area_[4] = {0, 0, 0, 0};  // left, top, right, bottom
    char path_[1024] = "";
    char sourceCrs_[256] = "";
    std::string data_;  // the path the layers were read from
    std::vector<Layer> layers_;
    int layer_ = 0;
    int field_ = 0;
    bool running_ = false;
    int64_t done_ = 0;
    int64_t total_ = -1;
    std::string error_;
    std::string result_;
    std::string skips_;
};

}  // namespace korax::host::viewer
