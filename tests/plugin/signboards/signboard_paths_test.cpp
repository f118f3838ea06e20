// Picture paths of signboard records: normalising, and full and relative forms.

#include "plugin/signboards/signboard_paths.h"

#include <gtest/gtest.h>

namespace {

using namespace KORAXAppLabel;

// A ".." also removes the folder before it, so Label\x\..\Pictures becomes Label\Pictures, while a
// bare name and an empty path come back unchanged.
TEST(SignboardPathsTest, NormalisesSeparatorsDotsAndTrailingSeparators) {
    struct Case {
        const char16_t* path;
        const char16_t* normal;
    } cases[] = {
        {u"Z:\\lib\\Label\\Pictures\\", u"Z:\\lib\\Label\\Pictures"},
        {u"Z:/lib//Label\\\\Pictures/a.png", u"Z:\\lib\\Label\\Pictures\\a.png"},
        {u"Z:\\lib\\.\\Label\\x\\..\\Pictures\\a.png", u"Z:\\lib\\Label\\Pictures\\a.png"},
        {u"Z:/lib/x/../a.png", u"Z:\\lib\\a.png"},  // "/" becomes "\" before the second pass
        {u"a.png", u"a.png"},
        {u"", u""},
    };
    // The input path is printed on failure, because the line number is the same for every row.
    for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.path), c.normal) << CString(c.path).ToUtf8();
}

// Each row feeds one path and folder to both functions. A bare name is joined to the folder for
// the full form, and a path outside the folder stays full in both forms. A trailing separator on
// the folder makes no difference to either result.
TEST(SignboardPathsTest, MakesFullAndRelativePicturePaths) {
    const CString folder = u"Z:\\lib\\Label\\Pictures";
    struct Case {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* full;
        const char16_t* relative;
    } cases[] = {
        {u"3-a.png", folder, u"Z:\\lib\\Label\\Pictures\\3-a.png", u"3-a.png"},
        {u"Z:\\lib\\Label\\Pictures\\3-a.png", u"Z:\\lib\\Label\\Pictures\\",
         u"Z:\\lib\\Label\\Pictures\\3-a.png", u"3-a.png"},
        {u"Z:\\srv\\other\\b.png", folder, u"Z:\\srv\\other\\b.png", u"Z:\\srv\\other\\b.png"},
        {u"Z:/srv//other/b.png", folder, u"Z:\\srv\\other\\b.png", u"Z:\\srv\\other\\b.png"},
        // The folder's text is looked for case-sensitively, anywhere in the path.
        {u"Z:\\LIB\\Label\\Pictures\\c.png", folder, u"Z:\\LIB\\Label\\Pictures\\c.png",
         u"Z:\\LIB\\Label\\Pictures\\c.png"},
        {u"Z:\\copy\\Z:\\lib\\Label\\Pictures\\d.png", folder, u"Z:\\copy\\Z:\\lib\\Label\\Pictures\\d.png",
         u"d.png"},
        // Without a folder nothing is relative to it.
        {u"Z:\\srv\\e.png", u"", u"Z:\\srv\\e.png", u"Z:\\srv\\e.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeFullPicturePath(c.path, c.folder), c.full) << CString(c.path).ToUtf8();
        // The relative form drops everything up to and including the folder's text, so
        // Z:\copy\Z:\lib\Label\Pictures\d.png leaves d.png, although the full form keeps the whole
        // path.
        EXPECT_EQ(MakeRelativePicturePath(c.path, c.folder), c.relative) << CString(c.path).ToUtf8();
    }
}

}  // namespace
