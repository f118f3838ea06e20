/*
 * Checks, mostly with tables of cases, which picture names are accepted, how a stored name is made
 * from an id, a source path and an attempt number, and how the library folder is chosen. The
 * folder is process-wide state, so the folder tests finish by setting it to empty or leaving it
 * so.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "library_fixture.h"
#include "resource-manager/library_folder.h"
#include "resource-manager/picture_names.h"

using namespace KORAXResourceManager;

namespace {

TEST(PictureNames, OnlyPlainFileNamesAreSafe) {
    const struct {
        const char16_t* name;
        bool safe;
    } cases[] = {
        {u"1-标识牌.png", true}, {u".hidden", true},  {u"a b.png", true},    {u"", false},
        {u".", false},           {u"..", false},      {u"..\\x.png", false}, {u"a/../../x", false},
        {u"\\root.png", false},  {u"C:x.png", false}, {u"C:\\x.png", false}, {u"a.png:stream", false},
        {u"a\tb.png", false},    {u"a?.png", false},  {u"a.png.", false},    {u"a.png ", false},
    };
    // Separators, "..", and drive or stream colons could lead outside the picture folder or to
    // another file. Trailing dots and spaces are refused too, since Windows drops them and
    // "a.png." would then name "a.png".
    for (const auto& c : cases) EXPECT_EQ(IsSafePictureName(c.name), c.safe) << CString(c.name).ToUtf8();
}

TEST(PictureNames, StoredNamesComeFromTheSourceFileName) {
    const struct {
        int id;
        const char16_t* source;
        int attempt;
        const char16_t* stored;
    } cases[] = {
        {7, u"Z:\\tmp\\my_sign.old.png", 1, u"7-my_sign.old.png"},
        {7, u"Z:\\tmp\\my_sign.old.png", 3, u"7-my_sign.old (3).png"},
        {12, u"/home/u/路牌.jpg", 1, u"12-路牌.jpg"},
        {1, u"C:a.png", 1, u"1-a.png"},
        {1, u"Z:\\x\\a<b>|c.png", 1, u"1-a_b__c.png"},
        {1, u"Z:\\x\\noext", 2, u"1-noext (2)"},
        {1, u"Z:\\x\\.hidden", 2, u"1-.hidden (2)"},
        {1, u"Z:\\x\\trailing. ", 1, u"1-trailing"},
        {1, u"Z:\\x\\", 1, u""},
        {1, u"Z:\\x\\..", 1, u""},
    };
    // The attempt number appears from 2 on, before the last extension: attempt 3 of
    // "my_sign.old.png" for id 7 gives "7-my_sign.old (3).png". A leading dot does not start an
    // extension, so ".hidden" gets its number at the end.
    for (const auto& c : cases) {
        const CString stored = MakeStoredPictureName(c.id, c.source, c.attempt);
        EXPECT_EQ(stored, c.stored) << CString(c.source).ToUtf8();
        // An empty result means the source had no usable file name, and the empty name is itself
        // not accepted.
        if (!stored.IsEmpty()) {
            EXPECT_TRUE(IsSafePictureName(stored));
        }
    }
}

TEST(LibraryFolder, ExplicitFolderBeatsTheEnvironmentWhichIsReadOnce) {
    setenv("KORAX_LIBRARY_DIR", "/srv/korax/库/", 1);
    SetLibraryFolder(u"Z:\\data\\lib\\\\");
    EXPECT_EQ(GetLibraryFolder(), u"Z:\\data\\lib");
    EXPECT_EQ(GetPictureFolder(u"Label"), u"Z:\\data\\lib\\Label\\Pictures");
    EXPECT_EQ(GetStorePath(u"Label"), u"Z:\\data\\lib\\Label\\Library.db");

    SetLibraryFolder(CString());
    EXPECT_EQ(GetLibraryFolder(), u"Z:\\srv\\korax\\库");
    // The variable changes after it has been used, and the folder must stay the same, so a running
    // process does not switch libraries.
    setenv("KORAX_LIBRARY_DIR", "/elsewhere", 1);
    EXPECT_EQ(GetLibraryFolder(), u"Z:\\srv\\korax\\库");
    unsetenv("KORAX_LIBRARY_DIR");
}

TEST(LibraryFolder, RelativeFoldersAreTakenFromTheCurrentDirectory) {
    // The dot is dropped and "pictures\.." cancels out, leaving lib\store below the current
    // directory.
    SetLibraryFolder(u"lib\\.\\pictures\\..\\store");
    EXPECT_EQ(GetLibraryFolder(), FromNativePath((fs::current_path() / "lib" / "store").string()));
    SetLibraryFolder(CString());
}

}  // namespace
