// Running a library window: its template, its resources and its own script steps.

#include <nlohmann/json.hpp>

#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"
#include "resource-manager/library_window.h"
#include "resource-manager/library_window_layout.h"

namespace KORAXResourceManager {
namespace {

using nlohmann::json;

// RunStep tells the steps apart by these same names and takes whatever is left at its end for
// "import", so a new name needs its own branch there.
constexpr const char* kWindowSteps[] = {"select", "doubleClick", "menu", "delete", "export", "import"};

// Scripts may name the windows' steps as soon as this library is loaded.
const bool stepsRegistered = [] {
    for (const char* name : kWindowSteps) ui::ScriptedDriver::RegisterWindowStep(name);
    return true;
}();

// Passes every event on, except the window's own steps while the window itself asks: those it
// carries out, then asks again.
class WindowStepDriver final : public ui::UiDriver {
  public:
    WindowStepDriver(ui::UiDriver& inner, LibraryWindow& window) : inner_(inner), window_(window) {}

    // Events for another dialog, such as one opened on top of the window, go back to the caller
    // untouched.
    ui::UiEvent NextEvent(CDialog& dialog) override {
        for (;;) {
            ui::UiEvent event = inner_.NextEvent(dialog);
            if (event.kind != ui::UiEvent::Kind::WindowStep || &dialog != &window_) return event;
            // The event carries the step's name in `caption` and its JSON value in `text`.
            window_.RunStep(event.caption, event.text, inner_);
            // A step may have ended the window; asking on would request an event for a finished
            // dialog, so an empty event is returned.
            if (window_.Ended()) return {};
        }
    }
    int AnswerMessageBox(ui::MessageBoxRecord& box) override { return inner_.AnswerMessageBox(box); }
    std::optional<CString> AnswerFileDialog(const CFileDialog& request) override {
        return inner_.AnswerFileDialog(request);
    }
    void ReportError(const std::string& what) override { inner_.ReportError(what); }
    void Repaint(CWnd& window) override { inner_.Repaint(window); }

  private:
    ui::UiDriver& inner_;
    LibraryWindow& window_;
};

}  // namespace

// Collects texts and menus from the callbacks first, because the template is built from them, then
// registers the template and runs the dialog on it.
int LibraryWindow::Run() {
    (void)stepsRegistered;
    title_ = callbacks_.GetManagerTitle();
    typeName_ = callbacks_.GetResourceTypeName();
    if (mode_ == Mode::Manager) {
        // The results can be ignored: when a callback appends nothing, the list stays empty and
        // yields no buttons. A selection window skips these calls altogether.
        callbacks_.GetAddItemMenum(addEntries_);
        callbacks_.GetItemRClickMenum(itemEntries_);
        exportImport_ = callbacks_.IsEnableExportImport();
    }
    // Initialized by position, so the order must match the members of WindowLayoutRequest.
    const layout::WindowLayoutRequest request{mode_ == Mode::Manager, title_, addEntries_, itemEntries_,
                                              exportImport_};
    // Declared before the dialog runs and destroyed after DoModal returns, so resource lookups in
    // between use this library's module.
    layout::LibraryResources resources;
    if (!layout::RegisterWindowTemplate(TemplateId(), layout::BuildWindowTemplate(request))) return -1;
    ui::UiDriver* driver = ui::GetUiDriver();
    if (!driver) return -1;
    // Wraps the driver that was current before, which is why that one is fetched first.
    // `installed` is destroyed before `steps`, so the wrapper outlives its installation.
    WindowStepDriver steps(*driver, *this);
    ui::ScopedUiDriver installed(steps);
    return DoModal();
}

void LibraryWindow::RunStep(const CString& name, const CString& jsonValue, ui::UiDriver& driver) {
    const std::string step = name.ToUtf8();
    // The trailing blank lets each message simply follow, as in: "select" takes an item id.
    const std::string where = ui::DescribeDialog(*this) + ": \"" + step + "\" ";
    // With exceptions off, malformed JSON gives a discarded value that is neither integer nor
    // string, so the type checks below report it.
    const json value = json::parse(jsonValue.ToUtf8(), nullptr, false);
    const bool manager = mode_ == Mode::Manager;

    if (step == "select" || step == "doubleClick" || step == "delete") {
        if (!value.is_number_integer()) return driver.ReportError(where + "takes an item id");
        const int itemId = value.get<int>();
        // Refused before Select, so a step that is not offered leaves the selection and page
        // alone.
        if (step == "delete" && !manager) return driver.ReportError(where + "is not offered here");
        // Double click and delete select their item first too, and an unknown id stops here.
        if (!Select(itemId)) return driver.ReportError(where + "names no item of the list");
        if (step == "doubleClick") DoubleClick(itemId);
        if (step == "delete") DeleteItem(itemId);
        return;
    }
    if (!value.is_string() || value.get<std::string>().empty())
        return driver.ReportError(where + "takes a text");
    const CString text = CString::FromUtf8(value.get<std::string>());
    if (step == "menu") {
        if (!manager) return driver.ReportError(where + "is not offered here");
        // Add entries are searched first, so a text found in both menus runs as an add entry.
        if (std::find(addEntries_.begin(), addEntries_.end(), text) != addEntries_.end())
            return RunAddEntry(text);
        if (std::find(itemEntries_.begin(), itemEntries_.end(), text) == itemEntries_.end())
            return driver.ReportError(where + "names no entry of the menus");
        // 0 stands for no selection; only item entries need one.
        if (selectedId_ == 0) return driver.ReportError(where + "needs a selected item");
        return RunItemEntry(text, selectedId_);
    }
    if (!manager || !exportImport_) return driver.ReportError(where + "is not offered here");
    if (step == "export") return ExportTo(text);
    ImportFrom(text);
}

}  // namespace KORAXResourceManager
