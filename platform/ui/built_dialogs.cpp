/*
 * Builds the message box and the file dialog as dialog templates in memory and runs them through
 * CDialog::DoModal, so the same event loop drives them as any other dialog. A run function
 * measures or lays out the controls, makes the window object, and hands both to RunBuilt, which
 * encodes the template, registers it with the platform's module and makes that module the current
 * resource source while the dialog is up. The window classes turn commands into an answer: the
 * message box through the dialog result, the file dialog through a stored path that is read after
 * an OK result. The template and its window class agree through shared control ids, so the two
 * must be changed together.
 */
#include "platform/ui/built_dialogs.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fonts/text_layout.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/message_box.h"
#include "platform/utf.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

// The two ids must differ: both templates are registered with one module, where an entry with the
// type and id of an earlier one replaces it.
constexpr int kMessageBoxTemplate = 0x7F01;
constexpr int kFileDialogTemplate = 0x7F02;

// The registration runs once, at the first call, and its handle is kept for later calls. The
// function passes its own address, which lies inside the module that is wanted.
HMODULE PlatformModule() {
    static const HMODULE module = RegisterModuleContaining(reinterpret_cast<const void*>(&PlatformModule));
    return module;
}

// Positions and sizes are dialog units and are narrowed to 16 bits, so callers must keep them
// within -32768..32767. WS_VISIBLE is set here because DoModal gives the first focus to a control
// that has it.
ControlTemplate Control(int id, uint16_t classOrdinal, std::u16string caption, uint32_t style, int x, int y,
                        int cx, int cy) {
    ControlTemplate control;
    control.id = id;
    control.classOrdinal = classOrdinal;
    control.caption = std::move(caption);
    control.style = WS_CHILD | WS_VISIBLE | style;
    control.x = int16_t(x), control.y = int16_t(y), control.cx = int16_t(cx), control.cy = int16_t(cy);
    return control;
}

// DS_SETFONT goes with the font name set below. The size is in dialog units, like those of the
// controls.
DialogTemplate Frame(std::u16string caption, int cx, int cy) {
    DialogTemplate dialog;
    dialog.caption = std::move(caption);
    dialog.style = DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dialog.cx = int16_t(cx), dialog.cy = int16_t(cy);
    dialog.fontName = u"MS Shell Dlg";
    return dialog;
}

// Runs the dialog over the template, registered for the time as a resource of the platform.
int RunBuilt(CDialog& dialog, const DialogTemplate& dialogTemplate) {
    // A result of -1 means that nothing was shown, whether the registration failed here or DoModal
    // gave up. The encoded bytes are local; that is enough because registration copies them.
    // Registering an id again replaces its former template, so a second message box shows its own
    // text and buttons.
    const HMODULE module = PlatformModule();
    const std::vector<uint8_t> bytes = EncodeDialogTemplate(dialogTemplate);
    const ResourceEntry entry{ResourceType::Dialog, dialog.TemplateId(), bytes.data(), bytes.size()};
    if (!module || !RegisterModuleResources(module, ResourceTable(&entry, 1))) return -1;
    // DoModal asks AfxFindResourceHandle for the module to search, and that answers the current
    // resource handle. Without the switch it would look for the template in the caller's module.
    // The caller's handle is put back once the dialog has closed.
    const HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    const int result = dialog.DoModal();
    AfxSetResourceHandle(saved);
    return result;
}

// Pixels to dialog units, rounded up (the base units are 6 × 13 for 4 × 8 units).
int UnitsX(int pixels) {
    // Adding 5 before dividing by 6 rounds up: 100 pixels give 405 / 6 = 67 units, where plain
    // division would give 66 and cut the text.
    return (pixels * 4 + 5) / 6;
}
int UnitsY(int pixels) {
    // A line of 13 pixels gives 116 / 13 = 8 units, and 14 pixels give 124 / 13 = 9.
    return (pixels * 8 + 12) / 13;
}

// Answers string literals, so the pointer stays valid; an id outside the list gets an empty
// caption.
const char16_t* ButtonCaption(int id) {
    switch (id) {
        case IDOK:
            return u"确定";
        case IDCANCEL:
            return u"取消";
        case IDABORT:
            return u"中止(&A)";
        case IDRETRY:
            return u"重试(&R)";
        case IDIGNORE:
            return u"忽略(&I)";
        case IDYES:
            return u"是(&Y)";
        case IDNO:
            return u"否(&N)";
        default:
            return u"";
    }
}

// Keeps a reference to the record, which must outlive the window. Commands do not go on to
// CDialog::OnCommand, so OK ends the box with its id here without passing through OnOK and its
// data exchange.
class MessageBoxWindow final : public CDialog {
  public:
    explicit MessageBoxWindow(const MessageBoxRecord& box) : CDialog(kMessageBoxTemplate), box_(box) {}

  protected:
    bool OnCommand(int id, UINT notification) override {
        if (notification != BN_CLICKED) return false;
        // Three slots are the most a box needs; the count says how many are filled, and the
        // searches below stop there.
        int buttons[3];
        const int count = MessageBoxButtons(box_.type, buttons);
        if (id == IDCANCEL && std::find(buttons, buttons + count, IDCANCEL) == buttons + count) {
            // Escape and the close box: OK in a box with only OK, else nothing without Cancel.
            if (count == 1 && buttons[0] == IDOK) EndDialog(IDOK);
            return true;
        }
        // A click whose id is not one of the box's buttons is swallowed, so the dialog result is a
        // button the box really has.
        if (std::find(buttons, buttons + count, id) != buttons + count) EndDialog(id);
        return true;
    }

  private:
    const MessageBoxRecord& box_;
};

}  // namespace

std::optional<int> RunMessageBoxWindow(const MessageBoxRecord& box) {
    int textWidth = 0, textHeight = 0;
    // When the text cannot be measured, 200 x 13 pixels stand in, which become 134 + 4 by 8 dialog
    // units.
    if (!fonts::MeasureText(fonts::DialogFontRequest(), box.text.View(), textWidth, textHeight))
        textWidth = 200, textHeight = 13;
    const int textX = UnitsX(textWidth) + 4, textY = std::max(8, UnitsY(textHeight));
    int buttons[3];
    const int count = MessageBoxButtons(box.type, buttons);
    const int defaultButton = MessageBoxDefaultAnswer(box.type);
    constexpr int kMargin = 10, kButtonWidth = 50, kButtonHeight = 14, kGap = 4;
    const int buttonsWidth = count * kButtonWidth + (count - 1) * kGap;
    // The widest of the text, the button row and 100 units decides, plus both margins. Three
    // buttons take 3 * 50 + 2 * 4 = 158 units, so the box is at least 178 wide; a short text with
    // one button gives 120.
    const int width = std::max({textX, buttonsWidth, 100}) + 2 * kMargin;
    // From top to bottom: margin, text, margin, buttons and 7 units below them. One line of text
    // gives 10 + 8 + 10 + 14 + 7 = 49, and the buttons then start at 49 - 7 - 14 = 28.
    const int height = kMargin + textY + kMargin + kButtonHeight + 7;
    DialogTemplate dialog = Frame(std::u16string(box.caption.View()), width, height);
    dialog.controls.push_back(Control(IDC_STATIC, kClassStatic, std::u16string(box.text.View()),
                                      SS_LEFT | SS_NOPREFIX, kMargin, kMargin, textX, textY));
    // The row ends at the right margin. In a box 178 wide, three buttons start at 10, 64 and 118.
    int x = width - kMargin - buttonsWidth;
    for (int i = 0; i < count; ++i, x += kButtonWidth + kGap) {
        const bool isDefault = buttons[i] == defaultButton;
        dialog.controls.push_back(Control(buttons[i], kClassButton, ButtonCaption(buttons[i]),
                                          (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, x,
                                          height - 7 - kButtonHeight, kButtonWidth, kButtonHeight));
    }
    // The default button first in the template, so that it has the focus as the box opens.
    std::stable_partition(dialog.controls.begin(), dialog.controls.end(),
                          [&](const ControlTemplate& c) { return c.id == defaultButton; });
    MessageBoxWindow window(box);
    const int result = RunBuilt(window, dialog);
    // Button ids are positive, so -1 from RunBuilt can be told from an answer and becomes "not
    // shown".
    if (result <= 0) return std::nullopt;
    return result;
}

namespace {

constexpr int kFolderText = 3001;
constexpr int kUpButton = 3002;
constexpr int kPreviousPage = 3003;
constexpr int kPageText = 3004;
constexpr int kNextPage = 3005;
constexpr int kNameEdit = 3006;
constexpr int kFilterButton = 3007;
constexpr int kRowBase = 3100;
// Rows use the ids kRowBase to kRowBase + kRows - 1, here 3100..3109, and no other control may
// fall in that range. The count also sets the page size and the height the list needs in the
// template.
constexpr int kRows = 10;

struct Entry {
    std::string name;  // UTF-8, as the file system gives it
    bool folder = false;
};

// Tests a bare file name against patterns parted by semicolons, such as "*.txt; *.log". One match
// is enough, and an empty list lets everything through.
bool Matches(const std::string& name, const std::u16string& patterns) {
    if (patterns.empty()) return true;
    size_t start = 0;
    // The end position itself is allowed, so a list ending in ";" yields one last empty pattern,
    // which is skipped below. After the last pattern, start becomes size + 1 and the loop stops.
    while (start <= patterns.size()) {
        size_t end = patterns.find(u';', start);
        if (end == std::u16string::npos) end = patterns.size();
        std::u16string pattern = patterns.substr(start, end - start);
        // For a pattern of nothing but blanks the search gives npos, and the erase then empties
        // it.
        pattern.erase(0, pattern.find_first_not_of(u' '));
        // "*.*" is every file, with or without an extension, as the system's dialog reads it.
        if (pattern == u"*.*" || pattern == u"*") return true;
        // fnmatch answers 0 for a match; FNM_CASEFOLD lets "*.TXT" match "a.txt".
        if (!pattern.empty() && fnmatch(Utf16ToUtf8(pattern).c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Browses one folder at a time. Enter changes the folder, ShowFolder reads and sorts it, and
// ShowPage puts ten entries into the row controls. The request is held by reference and must
// outlive the window.
class FileDialogWindow final : public CDialog {
  public:
    FileDialogWindow(const CFileDialog& request, fs::path folder)
        : CDialog(kFileDialogTemplate),
          request_(request),
          filters_(request.FilterEntries()),
          folder_(std::move(folder)) {}

    std::optional<CString> Chosen() const { return chosen_; }

  protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        SetDlgItemText(kNameEdit, request_.DefaultFileName());
        ShowFolder();
        return true;
    }

    bool OnCommand(int id, UINT notification) override {
        if (id >= kRowBase && id < kRowBase + kRows &&
            (notification == BN_CLICKED || notification == BN_DOUBLECLICKED)) {
            // The row's place in the whole list: page 2, row 3 is entry 23.
            const size_t index = size_t(page_ * kRows + id - kRowBase);
            if (index >= entries_.size()) return true;
            // A copy, because entering a folder clears entries_ while the name is still needed.
            const Entry entry = entries_[index];
            if (notification == BN_DOUBLECLICKED) {
                if (entry.folder) return Enter(folder_ / entry.name), true;
                SetDlgItemText(kNameEdit, CString::FromUtf8(entry.name));
                // A double click on a file takes the same path as the OK button, so the checks for
                // existing files apply to it too.
                OnOK();
                return true;
            }
            SetDlgItemText(kNameEdit, CString::FromUtf8(entry.name));
            return true;
        }
        if (notification != BN_CLICKED) return false;
        switch (id) {
            case kUpButton:
                Enter(folder_.parent_path());
                return true;
            case kPreviousPage:
            case kNextPage:
                // PageCount is at least 1, so the upper bound never falls below 0, as std::clamp
                // requires.
                page_ = std::clamp(page_ + (id == kNextPage ? 1 : -1), 0, PageCount() - 1);
                ShowPage();
                return true;
            case kFilterButton:
                // Steps to the next filter and wraps round after the last; ShowFolder then reads
                // the folder again from page one.
                if (!filters_.empty()) filter_ = (filter_ + 1) % filters_.size();
                ShowFolder();
                return true;
            default:
                return CDialog::OnCommand(id, notification);
        }
    }

    // Replaces the framework's OnOK, so the dialog closes only when the typed name passes the
    // checks below. An empty name is ignored.
    void OnOK() override {
        CString typed;
        GetDlgItemText(kNameEdit, typed);
        typed.Trim();
        if (typed.IsEmpty()) return;
        const std::string text = typed.ToUtf8();
        // A colon marks a Windows path with a drive, which is converted. Other text is taken as a
        // native path, and a relative one is joined to the folder on show.
        fs::path path = typed.Find(u':') >= 0 ? fs::path(ToNativePath(typed.View())) : fs::path(text);
        if (path.is_relative()) path = folder_ / path;
        std::error_code error;
        // A typed folder is opened instead of being chosen, and the field is emptied for a file
        // name.
        if (fs::is_directory(path, error)) {
            Enter(path);
            SetDlgItemText(kNameEdit, u"");
            return;
        }
        const bool exists = fs::exists(path, error);
        const uint32_t flags = request_.m_ofn.Flags;
        if (request_.IsOpenDialog() && (flags & OFN_FILEMUSTEXIST) && !exists) {
            MessageBox(typed + u"\n找不到文件。\n请检查文件名是否正确，然后重试。", Title(),
                       MB_OK | MB_ICONWARNING);
            return;
        }
        // Any answer but Yes leaves the dialog open with the typed name still in the field.
        if (!request_.IsOpenDialog() && (flags & OFN_OVERWRITEPROMPT) && exists &&
            MessageBox(typed + u" 已存在。\n要替换它吗？", Title(), MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        // Normalising works on the text of the path: "/a/b/../c.txt" becomes "/a/c.txt" before it
        // is turned into a Windows path.
        chosen_ = FromNativePath(path.lexically_normal().string());
        EndDialog(IDOK);
    }

  private:
    CString Title() const {
        if (request_.m_ofn.lpstrTitle) return CString(request_.m_ofn.lpstrTitle);
        return CString(request_.IsOpenDialog() ? u"打开" : u"另存为");
    }

    // Rounds up and gives at least one page: 23 entries make 32 / 10 = 3, and an empty folder
    // makes 1.
    int PageCount() const { return std::max(1, int(entries_.size() + kRows - 1) / kRows); }

    void Enter(const fs::path& folder) {
        std::error_code error;
        // A path that is no longer a folder leaves the present listing as it is.
        if (!fs::is_directory(folder, error)) return;
        folder_ = folder;
        ShowFolder();
    }

    void ShowFolder() {
        entries_.clear();
        std::vector<Entry> files;
        const std::u16string patterns =
            filter_ < filters_.size() ? std::u16string(filters_[filter_].second.View()) : std::u16string();
        std::error_code error;
        // A folder that cannot be opened gives an empty list; an error on the way ends the loop
        // and keeps what was read so far. The error_code forms keep these failures from throwing.
        for (fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.') continue;
            // Kept apart from the loop's error, so one entry whose kind cannot be read does not
            // end the listing; it is treated as a file.
            std::error_code kindError;
            if (it->is_directory(kindError))
                entries_.push_back(Entry{name, true});
            else if (Matches(name, patterns))
                files.push_back(Entry{name, false});
        }
        // Compares UTF-8 bytes, so "B" sorts before "a". Folders and files are sorted apart and
        // folders are put first.
        auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
        std::sort(entries_.begin(), entries_.end(), byName);
        std::sort(files.begin(), files.end(), byName);
        entries_.insert(entries_.end(), files.begin(), files.end());
        page_ = 0;
        SetDlgItemText(kFolderText, CString::FromUtf8(folder_.string()));
        SetDlgItemText(kFilterButton,
                       filter_ < filters_.size() ? filters_[filter_].first : CString(u"所有文件"));
        // The root has no relative part, so there the button for the parent folder is disabled.
        if (CWnd* up = GetDlgItem(kUpButton)) up->EnableWindow(folder_.has_relative_path());
        ShowPage();
    }

    void ShowPage() {
        for (int row = 0; row < kRows; ++row) {
            const size_t index = size_t(page_ * kRows + row);
            CString text;
            if (index < entries_.size())
                text = (entries_[index].folder ? CString(u"[文件夹] ") : CString(u"")) +
                       CString::FromUtf8(entries_[index].name);
            SetDlgItemText(kRowBase + row, text);
            // Unused rows are hidden, not just emptied, which keeps them from taking mouse
            // presses.
            if (CWnd* control = GetDlgItem(kRowBase + row))
                control->ShowWindow(index < entries_.size() ? SW_SHOW : SW_HIDE);
        }
        CString page;
        page.Format(u"第 %d/%d 页，%d 项", page_ + 1, PageCount(), int(entries_.size()));
        SetDlgItemText(kPageText, page);
        if (CWnd* previous = GetDlgItem(kPreviousPage)) previous->EnableWindow(page_ > 0);
        if (CWnd* next = GetDlgItem(kNextPage)) next->EnableWindow(page_ + 1 < PageCount());
    }

    const CFileDialog& request_;
    std::vector<std::pair<CString, CString>> filters_;
    size_t filter_ = 0;
    fs::path folder_;
    std::vector<Entry> entries_;
    int page_ = 0;
    std::optional<CString> chosen_;
};

DialogTemplate FileDialogTemplate(const std::u16string& title, bool open) {
    // Template order matters: the name field comes first, so it gets the first focus with its text
    // selected, and Tab follows the same order.
    DialogTemplate dialog = Frame(title, 300, 224);
    auto& c = dialog.controls;
    c.push_back(
        Control(kNameEdit, kClassEdit, u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 52, 168, 238, 12));
    c.push_back(Control(IDOK, kClassButton, open ? u"打开(&O)" : u"保存(&S)", BS_DEFPUSHBUTTON | WS_TABSTOP,
                        186, 204, 50, 14));
    c.push_back(Control(IDCANCEL, kClassButton, u"取消", BS_PUSHBUTTON | WS_TABSTOP, 240, 204, 50, 14));
    c.push_back(Control(kFilterButton, kClassButton, u"", BS_PUSHBUTTON | WS_TABSTOP, 52, 185, 238, 14));
    c.push_back(Control(IDC_STATIC, kClassStatic, u"查找范围:", SS_LEFT, 10, 9, 40, 10));
    c.push_back(Control(kFolderText, kClassStatic, u"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 52, 9, 190, 10));
    c.push_back(Control(kUpButton, kClassButton, u"上一级", BS_PUSHBUTTON | WS_TABSTOP, 248, 6, 42, 14));
    // Rows need SS_NOTIFY, or presses would pass through them. The last one spans 133..144, inside
    // the frame's 23..146; another row would reach into the page buttons at 149.
    for (int row = 0; row < kRows; ++row)
        c.push_back(Control(kRowBase + row, kClassStatic, u"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY,
                            12, 25 + row * 12, 276, 11));
    c.push_back(Control(IDC_STATIC, kClassStatic, u"", SS_BLACKFRAME, 10, 23, 280, 123));
    c.push_back(Control(kPreviousPage, kClassButton, u"上一页", BS_PUSHBUTTON | WS_TABSTOP, 10, 149, 40, 14));
    c.push_back(Control(kPageText, kClassStatic, u"", SS_CENTER | SS_NOPREFIX, 55, 152, 190, 10));
    c.push_back(Control(kNextPage, kClassButton, u"下一页", BS_PUSHBUTTON | WS_TABSTOP, 250, 149, 40, 14));
    c.push_back(Control(IDC_STATIC, kClassStatic, u"文件名:", SS_LEFT, 10, 170, 40, 10));
    c.push_back(Control(IDC_STATIC, kClassStatic, u"文件类型:", SS_LEFT, 10, 188, 40, 10));
    return dialog;
}

}  // namespace

std::optional<CString> RunFileDialogWindow(const CFileDialog& request) {
    std::error_code error;
    fs::path folder = fs::current_path(error);
    // The requested folder counts only when it exists; otherwise the process's current folder
    // stays.
    if (request.m_ofn.lpstrInitialDir && *request.m_ofn.lpstrInitialDir) {
        const fs::path initial = ToNativePath(request.m_ofn.lpstrInitialDir);
        if (fs::is_directory(initial, error)) folder = initial;
    }
    const std::u16string title = request.m_ofn.lpstrTitle ? std::u16string(request.m_ofn.lpstrTitle)
                                 : request.IsOpenDialog() ? u"打开"
                                                          : u"另存为";
    FileDialogWindow window(request, folder);
    // Cancel and a dialog that could not be shown both give no file.
    if (RunBuilt(window, FileDialogTemplate(title, request.IsOpenDialog())) != IDOK) return std::nullopt;
    return window.Chosen();
}

}  // namespace ui
