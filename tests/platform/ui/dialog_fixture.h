/*
 * Lets tests run a modal dialog without a user. The fixture compiles the script text into a dialog
 * template, registers it under a module of its own and makes that module the current resource
 * handle, where DoModal looks for it. A test then installs a driver through Script, sets members
 * or hooks on a ProbeDialog and calls DoModal; the hooks run while the controls exist, and the
 * events list remains for checking afterwards. The teardown undoes the global registrations.
 */
#pragma once
// A probe dialog over a template of the test's own module, and helpers to run it on a script.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"
#include "platform/ui/scripted_driver.h"
#include "tools/resource_compiler/resource_script.h"

// Must equal the number in front of DIALOGEX in the script, which cannot use this constant;
// otherwise the template is not found.
inline constexpr int kProbeDialog = 500;

// IDC_NUMBER exists only inside this text, so the C++ code uses the bare control numbers, and the
// two must be changed together. Order matters as well: edit 10 comes first and so receives the
// initial focus.
inline constexpr char kProbeScript[] = R"(
#define IDC_NUMBER 10
500 DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "测试对话框"
FONT 8, "MS Shell Dlg"
BEGIN
    EDITTEXT        IDC_NUMBER,10,10,40,12,ES_AUTOHSCROLL
    EDITTEXT        11,10,26,40,12
    EDITTEXT        12,10,42,40,12
    AUTOCHECKBOX    "选项",13,60,10,50,10
    CONTROL         "甲",14,"Button",BS_AUTORADIOBUTTON | WS_GROUP,60,26,30,10
    CONTROL         "乙",15,"Button",BS_AUTORADIOBUTTON,95,26,30,10
    CONTROL         "",20,"msctls_trackbar32",TBS_BOTH | TBS_NOTICKS | WS_TABSTOP,60,42,80,12
    CONTROL         "",30,"Static",SS_BLACKFRAME,10,60,80,30
    CONTROL         "",31,"Static",SS_BITMAP | SS_CENTERIMAGE,100,60,40,30
    PUSHBUTTON      "应用",40,10,100,50,14
    DEFPUSHBUTTON   "确定",IDOK,90,100,50,14
    PUSHBUTTON      "取消",IDCANCEL,145,100,50,14
    GROUPBOX        "组",IDC_STATIC,5,2,190,95
END
)";

// Every framework event the probe sees, in order, as short words.
class ProbeDialog : public CDialog {
  public:
    ProbeDialog() : CDialog(kProbeDialog) {}

    int number = 5;
    double ratio = 0.5;
    CString name = u"名字";
    int option = BST_CHECKED;
    CSliderCtrl slider;
    std::vector<std::string> events;
    // Hooks are optional, and an empty one is skipped.
    std::function<void(ProbeDialog&)> onInit;
    std::function<void(ProbeDialog&, int id, UINT code)> onCommand;
    std::function<void(ProbeDialog&, POINT)> onPress;
    std::function<bool(ProbeDialog&, CWnd*)> onSetCursor;

  protected:
    // The same list runs in both directions: members to controls at the start, controls to members
    // on a save. The range check must directly follow the exchange it checks. A save stops at the
    // first failure, so typing "100" stores 100 in number, fails the 0 to 99 check and leaves name
    // untouched.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 10, number);
        DDV_MinMaxInt(dx, number, 0, 99);
        DDX_Text(dx, 11, ratio);
        DDX_Text(dx, 12, name);
        DDX_Check(dx, 13, option);
        DDX_Control(dx, 20, slider);
    }
    bool OnInitDialog() override {
        // The base call comes first because its data exchange attaches slider to control 20;
        // before that, SetRange would have no control to act on.
        CDialog::OnInitDialog();
        slider.SetRange(0, 255);
        if (onInit) onInit(*this);
        return true;
    }
    bool OnCommand(int id, UINT code) override {
        // Every code other than EN_CHANGE is logged as a click. Logging precedes the hook and the
        // base call, so Escape gives "click 2" and then "cancel".
        events.push_back((code == EN_CHANGE ? "change " : "click ") + std::to_string(id));
        if (onCommand) onCommand(*this, id, code);
        return CDialog::OnCommand(id, code);
    }
    void OnHScroll(UINT code, UINT position, CWnd* bar) override {
        events.push_back("scroll " + std::to_string(bar->GetDlgCtrlID()) + " " + std::to_string(code) + " " +
                         std::to_string(position));
    }
    void OnLButtonDown(UINT, POINT point) override {
        events.push_back("press " + std::to_string(point.x) + "," + std::to_string(point.y));
        if (onPress) onPress(*this, point);
    }
    bool OnSetCursor(CWnd* window, UINT, UINT) override {
        return onSetCursor ? onSetCursor(*this, window) : false;
    }
    void OnCancel() override {
        events.push_back("cancel");
        CDialog::OnCancel();
    }
};

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = RegisterModule(u"Z:\\tmp\\probe_dialogs.dll");
        const rc::ScriptResult script = rc::ReadResourceScriptText(kProbeScript, "probe.rc");
        ASSERT_EQ(script.error, "");
        // The resource entry below only points at these bytes, so they are kept in a member that
        // lasts until the teardown has unregistered them.
        bytes_ = script.resources.at(0).bytes;
        const ResourceEntry entries[] = {{ResourceType::Dialog, kProbeDialog, bytes_.data(), bytes_.size()}};
        ASSERT_TRUE(RegisterModuleResources(module_, ResourceTable(entries)));
        saved_ = AfxGetResourceHandle();
        AfxSetResourceHandle(module_);
    }
    void TearDown() override {
        // The driver is detached while driver_ still owns it, so the global pointer does not
        // outlive the object.
        ui::SetUiDriver(nullptr);
        AfxSetResourceHandle(saved_);
        UnregisterModuleResources(module_);
        UnregisterModule(module_);
    }

    // Installs a driver playing the steps (a JSON list).
    ui::ScriptedDriver& Script(const std::string& steps) {
        std::string error;
        driver_ = ui::ScriptedDriver::FromJson(steps, error);
        EXPECT_NE(driver_, nullptr) << error;
        // Only a raw pointer is installed, and driver_ keeps ownership. A second call destroys the
        // earlier driver, so a reference returned before it must no longer be used.
        ui::SetUiDriver(driver_.get());
        return *driver_;
    }

    HMODULE module_ = nullptr;
    HINSTANCE saved_ = nullptr;
    std::vector<uint8_t> bytes_;
    std::unique_ptr<ui::ScriptedDriver> driver_;
};
