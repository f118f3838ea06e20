// A dialog's own pixels: device contexts of the dialog and its controls, and snapshots.

#include "platform/ui/render.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "tests/platform/ui/dialog_fixture.h"

namespace {

// Readings taken in the click handler, while the dialog's windows still exist, and checked after
// DoModal has returned.
struct Pixels {
    COLORREF editCentre = 0, disabledEditCentre = 0, radioCentre = 0, uncheckedRadioCentre = 0;
    COLORREF pictureCentre = 0, pictureCorner = 0;
    int dcWidth = 0, dcHeight = 0;
    bool snapshot = false;
};

TEST_F(DialogTest, DeviceContextsHoldTheDrawnControls) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korax_dialog_render";
    std::filesystem::create_directories(folder);
    const std::string png = (folder / "probe.png").string();
    // The first click checks the radio button 14; the second runs the handler that takes all the
    // readings.
    Script(R"([{"click": 14}, {"click": 40}])");
    ProbeDialog dialog;
    Pixels seen;
    // The negative height asks for rows stored from the top down: 20 by 10 pixels of 32 bits.
    HBITMAP red = CreateDIBSection(20, -10, 32, nullptr);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, red);
        const RECT all{0, 0, 20, 10};
        FillSolidRect(dc, all, RGB(255, 0, 0));
        // A bitmap can be selected into one device context at a time, so this one is given up
        // before the static draws the bitmap.
        DeleteDC(dc);
    }
    dialog.onInit = [&](ProbeDialog& d) {
        static_cast<CStatic*>(d.GetDlgItem(31))->SetBitmap(red);
        d.GetDlgItem(11)->EnableWindow(false);
    };
    dialog.onCommand = [&](ProbeDialog& d, int id, UINT code) {
        if (id != 40 || code != BN_CLICKED) return;
        // Reads the middle pixel of a control through the control's own device context, whose
        // origin is the corner of its client area.
        auto centre = [&](int control) {
            CWnd* window = d.GetDlgItem(control);
            RECT client;
            window->GetClientRect(&client);
            CDC* dc = window->GetDC();
            const COLORREF colour = dc->GetPixel(client.right / 2, client.bottom / 2);
            window->ReleaseDC(dc);
            return colour;
        };
        seen.disabledEditCentre = centre(11);
        seen.radioCentre = d.GetDlgItem(14)->GetDC()->GetPixel(6, 8);  // released with the window
        seen.uncheckedRadioCentre = d.GetDlgItem(15)->GetDC()->GetPixel(6, 8);
        seen.pictureCentre = centre(31);
        CDC* picture = d.GetDlgItem(31)->GetDC();
        // The bitmap is smaller than the static and is centred in it, so the pixel at 1, 1 shows
        // the dialog's background.
        seen.pictureCorner = picture->GetPixel(1, 1);
        d.GetDlgItem(31)->ReleaseDC(picture);
        CDC* whole = d.GetDC();
        BITMAP info{};
        ::GetObject(GetCurrentBitmap(*whole), sizeof info, &info);
        seen.dcWidth = info.bmWidth;
        // The sign of the height may just tell the order of the rows, so the size is compared
        // without it.
        seen.dcHeight = std::abs(info.bmHeight);
        d.ReleaseDC(whole);
        // The edit 12 has its text; its centre is under the text, so look at its left margin.
        CDC* edit = d.GetDlgItem(12)->GetDC();
        seen.editCentre = edit->GetPixel(1, 8);
        d.GetDlgItem(12)->ReleaseDC(edit);
        seen.snapshot = ui::SaveDialogSnapshot(d, FromNativePath(png));
    };
    dialog.DoModal();
    // The static shows the bitmap without owning it, so it is deleted here, after the dialog has
    // closed.
    DeleteObject(red);

    EXPECT_EQ(seen.editCentre, RGB(255, 255, 255));
    EXPECT_EQ(seen.disabledEditCentre, RGB(240, 240, 240)) << "a disabled edit is greyed";
    EXPECT_LT(GetRValue(seen.radioCentre), 100) << "the checked radio button shows its dot";
    EXPECT_EQ(seen.uncheckedRadioCentre, RGB(255, 255, 255));
    EXPECT_EQ(seen.pictureCentre, RGB(255, 0, 0)) << "the bitmap sits in the middle of the static";
    EXPECT_EQ(seen.pictureCorner, RGB(240, 240, 240));
    // The template measures 200 by 120 dialog units. With a character cell of 6 by 13 pixels that
    // is 200 * 6 / 4 = 300 and 120 * 13 / 8 = 195.
    EXPECT_EQ(seen.dcWidth, 300);
    EXPECT_EQ(seen.dcHeight, 195);
    ASSERT_TRUE(seen.snapshot);
    CImage saved;
    ASSERT_EQ(saved.Load(FromNativePath(png).View()), S_OK);
    // The snapshot includes the window's frame and caption, so it is 6 pixels wider and 29 higher
    // than the client area.
    EXPECT_EQ(saved.GetWidth(), 306);
    EXPECT_EQ(saved.GetHeight(), 224);
    std::filesystem::remove_all(folder);
}

TEST_F(DialogTest, ScriptedSnapshotIsWrittenAndAFailedOneReported) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korax_dialog_snapshot";
    std::filesystem::create_directories(folder);
    const std::string good = (folder / "shot.png").string();
    // The path is put into the JSON as it is, so it must not contain a quote or a backslash.
    Script(R"([{"snapshot": ")" + good + R"("}, {"snapshot": "/nonexistent-folder/x/shot.png"}])");
    ProbeDialog dialog;
    dialog.DoModal();
    EXPECT_TRUE(std::filesystem::exists(good));
    // The failed snapshot adds an error and is left out of the list of written files.
    EXPECT_EQ(driver_->SnapshotsWritten(), std::vector<std::string>{good});
    ASSERT_EQ(driver_->Errors().size(), 1u);
    EXPECT_NE(driver_->Errors()[0].find("could not be written"), std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace
