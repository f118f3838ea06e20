#pragma once
// The scripted UI driver: plays a JSON list of steps, one object with one key each:
//
//   {"type": {"control": 195, "text": "12.5"}}   replace an edit's text, typed
//   {"click": 1}                                  click a control (or {"click": "确定"})
//   {"slider": {"control": 3042, "pos": 128}}     drag a slider
//   {"mouse": {"x": 10, "y": 20, "button": "left"}}  press at a client point ("right" too)
//   {"move": {"x": 10, "y": 20}}                  rest the pointer at a client point
//   {"answer": "yes"}                             the next message box's answer: ok, cancel,
//                                                 yes, no, abort, retry, ignore
//   {"file": "Z:\\pictures\\a.png"}, {"file": null}  the next file dialog's choice or Cancel
//   {"snapshot": "/tmp/dialog.png"}               save the running dialog as PNG (a path
//                                                 starting with "/" is native, else Windows)
//   {"expectMessage": "text"}                     a message box with this text was shown since
//                                                 the previous expectMessage
//   {"enter": true}, {"escape": true}, {"close": true}
//   {"<name>": value}                             a window's own step (RegisterWindowStep)
//
// Controls are named by id, or by caption when the value is a string. Points are in the
// running dialog's client coordinates. Steps are played in order: a message box takes the next
// step only when it is an answer, otherwise its default button (recorded as defaulted); a file
// dialog likewise takes a file step or is cancelled. When the steps run out inside a dialog the
// dialog is cancelled and the place is recorded in Stops(). Every step that cannot be carried
// out (a control the dialog lacks, a disabled one, an answer with no box shown, a failed
// expectation or snapshot) is recorded in Errors(); a missing control also cancels the dialog.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_driver.h"

namespace ui {

struct ScriptStep;

class ScriptedDriver final : public UiDriver {
  public:
    // Reads the steps; nothing (and the reason in `error`) for text that is not such a list.
    static std::unique_ptr<ScriptedDriver> FromJson(std::string_view json, std::string& error);
    // Makes `name` a step of scripts: it becomes a UiEvent::Kind::WindowStep event with the name
    // and the step's value as JSON text, for a window that carries it out itself. A window's
    // library registers its steps when it is loaded; the standard steps cannot be replaced.
    static void RegisterWindowStep(std::string name);
    ~ScriptedDriver() override;

    UiEvent NextEvent(CDialog& dialog) override;
    int AnswerMessageBox(MessageBoxRecord& box) override;
    std::optional<CString> AnswerFileDialog(const CFileDialog& request) override;
    void ReportError(const std::string& what) override;

    const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    const std::vector<std::string>& Stops() const { return stops_; }
    // Titles of the file dialogs shown, in order ("" for one without a title).
    const std::vector<CString>& FileDialogTitles() const { return fileDialogs_; }
    size_t RemainingSteps() const;
    std::vector<std::string> SnapshotsWritten() const { return snapshots_; }

  private:
    ScriptedDriver();
    std::string StepName(size_t index) const;

    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    size_t expectedFrom_ = 0;  // boxes from this index are open to the next expectMessage
    std::vector<MessageBoxRecord> boxes_;
    std::vector<std::string> errors_;
    std::vector<std::string> stops_;
    std::vector<CString> fileDialogs_;
    std::vector<std::string> snapshots_;
};

}  // namespace ui
