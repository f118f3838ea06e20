/*
 * Maps Windows-style UTF-16 paths to native ones and back, and checks the file operations,
 * temporary files and case folding that go with the mapping. Fixture tests create real files
 * through native calls under root_, ask for them through windowsRoot_ in other spellings, and
 * compare the answers with what is on disk. Dot resolving and case folding are checked as plain
 * text, with no fixture. The current directory and TMPDIR belong to the whole process, so a test
 * that changes one puts it back before it ends.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::literals;

namespace {

// A fresh native folder of the test's own, removed afterwards.
class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both members name the same folder: root_ for looking at the disk directly, windowsRoot_
        // for building the arguments of the functions under test.
        root_ = temp_.path();
        windowsRoot_ = FromNativePath(root_.string());
    }

    void Touch(const fs::path& relative, const std::string& content = "") {
        // An ofstream creates no folders, so the parents come first. The stream is a temporary
        // that closes at the end of its statement, so the bytes are on file before the next check
        // looks.
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << content;
    }
    std::string Slurp(const fs::path& native) { return korax::test::ReadText(native); }
    // The tail is appended as it stands, so callers begin it with a separator. Taking a view keeps
    // the full length, which lets a tail with an embedded NUL through.
    std::u16string Win(std::u16string_view tail) { return windowsRoot_.Str() + std::u16string(tail); }

    korax::test::TempFolder temp_{"paths"};
    fs::path root_;
    CString windowsRoot_;
};

TEST_F(PathsTest, MapsWindowsPathsAndFindsComponentsWithoutRegardToCase) {
    Touch("Sub/Config.ini", "x");
    fs::create_directory(root_ / "Other");
    const std::string r = root_.string();
    // An assertion rather than an expectation, because Mid(2) below is right only if the path
    // begins with a two-character drive such as "Z:".
    ASSERT_EQ(windowsRoot_.Left(3), u"Z:\\");
    const std::u16string rooted = windowsRoot_.Mid(2).Str();  // "\tmp\…" on the current drive

    struct Case {
        std::u16string windows;
        std::string native;
    };
    // Take "\other\..\sub\\.\config.ini": ".." cancels "other", the doubled separator and the "."
    // vanish, and the rest is matched to "Sub/Config.ini" on disk. An embedded NUL ends the path,
    // hence the sv literal that carries the characters after it. Climbing above the root stays at
    // the root, and an empty path stays empty instead of becoming the current directory.
    const Case cases[] = {
        {Win(u"\\Sub\\Config.ini"), r + "/Sub/Config.ini"},
        {Win(u"\\sub\\config.ini"), r + "/Sub/Config.ini"},
        {Win(u"\\SUB\\CONFIG.INI"), r + "/Sub/Config.ini"},
        {Win(u"/sub/config.ini"), r + "/Sub/Config.ini"},
        {Win(u"\\other\\..\\sub\\\\.\\config.ini"), r + "/Sub/Config.ini"},
        {rooted + u"\\sub\\config.ini", r + "/Sub/Config.ini"},
        {u"z:" + rooted + u"\\sub\\config.ini", r + "/Sub/Config.ini"},
        {Win(u"\\sub\\"), r + "/Sub/"},
        {Win(u"\\sub\\New\\File.TXT"), r + "/Sub/New/File.TXT"},  // missing parts keep their case
        {Win(u"\\sub\\config.ini\0garbage"sv), r + "/Sub/Config.ini"},
        {u"Z:\\", "/"},
        {u"\\", "/"},
        {u"Z:\\..\\..\\tmp", "/tmp"},
        {u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToNativePath(c.windows), c.native) << CString(c.windows).ToUtf8();

    // A relative path is relative to the current directory.
    const fs::path previous = fs::current_path();
    // The current directory is shared by the process. The checks before it is restored are
    // expectations, so a failure still reaches the restoring line.
    fs::current_path(root_ / "Other");
    EXPECT_EQ(ToNativePath(u"..\\SUB\\config.ini"), r + "/Sub/Config.ini");
    // With no separator after the drive the path is relative: "Z:sub" means "sub" inside Other.
    // Nothing there has that name, so it keeps its case and is not matched to the Sub folder one
    // level up.
    EXPECT_EQ(ToNativePath(u"Z:sub"), r + "/Other/sub");
    fs::current_path(previous);

    EXPECT_EQ(FromNativePath("/tmp/a.png"), u"Z:\\tmp\\a.png");
    EXPECT_EQ(FromNativePath("/"), u"Z:\\");
}

TEST_F(PathsTest, AnExactMatchWinsOverOtherCases) {
    Touch("config.ini", "lower");
    Touch("Config.ini", "upper");
    // Two files that differ only in case need a case-sensitive file system; otherwise the second
    // Touch would overwrite the first.
    EXPECT_EQ(ToNativePath(Win(u"\\config.ini")), (root_ / "config.ini").string());
    EXPECT_EQ(ToNativePath(Win(u"\\Config.ini")), (root_ / "Config.ini").string());
    // Neither spelling given: the choice is the same on every listing order.
    EXPECT_EQ(ToNativePath(Win(u"\\CONFIG.INI")), (root_ / "Config.ini").string());
}

TEST_F(PathsTest, FileOperationsGoThroughTheMapping) {
    Touch("Pictures/Sign.PNG", "png bytes");
    // The steps from here on build on each other, so the files left by one are the input of the
    // next.
    EXPECT_TRUE(PathFileExists(Win(u"\\pictures\\sign.png")));
    EXPECT_TRUE(IsDirectory(Win(u"\\PICTURES")));
    EXPECT_FALSE(IsDirectory(Win(u"\\pictures\\sign.png")));
    EXPECT_FALSE(PathFileExists(Win(u"\\pictures\\missing.png")));
    EXPECT_FALSE(PathFileExists(u""));

    // "pictures" must resolve to the existing Pictures folder, while "a" and "b" are both created
    // in one call. The trailing separator is accepted.
    ASSERT_TRUE(CreateDirectoryPath(Win(u"\\pictures\\a\\b\\")));
    EXPECT_TRUE(fs::is_directory(root_ / "Pictures/a/b"));
    EXPECT_TRUE(CreateDirectoryPath(Win(u"\\pictures\\a")));  // already there
    // A file stands where a parent folder would be needed, so this has to fail.
    EXPECT_FALSE(CreateDirectoryPath(Win(u"\\pictures\\sign.png\\c")));

    // The last argument true refuses an existing target. The first copy finds none and succeeds;
    // the second fails because "COPY.png" is matched to the existing copy.png. With false the same
    // target is overwritten and keeps its spelling on disk.
    ASSERT_TRUE(CopyFilePath(Win(u"\\pictures\\sign.png"), Win(u"\\PICTURES\\A\\copy.png"), true));
    EXPECT_EQ(Slurp(root_ / "Pictures/a/copy.png"), "png bytes");
    EXPECT_FALSE(CopyFilePath(Win(u"\\pictures\\sign.png"), Win(u"\\pictures\\a\\COPY.png"), true));
    Touch("Pictures/Other.png", "other");
    ASSERT_TRUE(CopyFilePath(Win(u"\\pictures\\other.png"), Win(u"\\pictures\\a\\COPY.png"), false));
    EXPECT_EQ(Slurp(root_ / "Pictures/a/copy.png"), "other");
    // A missing source must fail without leaving an empty target behind.
    EXPECT_FALSE(CopyFilePath(Win(u"\\pictures\\none.png"), Win(u"\\pictures\\x.png"), false));
    EXPECT_FALSE(fs::exists(root_ / "Pictures/x.png"));

    // Moving onto an existing file replaces its content, but the name on disk stays "Sign.PNG",
    // not the spelling that was passed in.
    ASSERT_TRUE(MoveFilePath(Win(u"\\pictures\\other.png"), Win(u"\\pictures\\sign.png")));
    EXPECT_EQ(Slurp(root_ / "Pictures/Sign.PNG"), "other");
    EXPECT_FALSE(fs::exists(root_ / "Pictures/Other.png"));

    EXPECT_TRUE(DeleteFilePath(Win(u"\\pictures\\SIGN.png")));
    EXPECT_FALSE(DeleteFilePath(Win(u"\\pictures\\SIGN.png")));
    EXPECT_FALSE(DeleteFilePath(Win(u"\\pictures\\a")));  // folders are not files
    // Nothing but what was asked for is left in the folders.
    std::set<std::string> names;
    // Walking the whole tree would also show a helper file left over by a copy or move, which the
    // single checks above would miss.
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        names.insert(fs::relative(entry.path(), root_).string());
    EXPECT_EQ(names,
              (std::set<std::string>{"Pictures", "Pictures/a", "Pictures/a/b", "Pictures/a/copy.png"}));
}

TEST(Paths, CanonicalizeResolvesDotsWithoutClimbingAboveTheRoot) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // In "Z:\a\b\..\..\..\c" the first two ".." remove "b" and "a", and the third finds nothing
    // left and is dropped, giving "Z:\c". A trailing separator survives after a name but goes
    // together with a final ".". Three dots are an ordinary name. Unlike in ToNativePath, "a/b" is
    // one component here, so a single ".." removes all of it.
    const Case cases[] = {
        {u"Z:\\a\\.\\b\\..\\c", u"Z:\\a\\c"},
        {u"Z:\\a\\b\\..\\..\\..\\c", u"Z:\\c"},
        {u"Z:\\..", u"Z:\\"},
        {u"Z:", u"Z:\\"},
        {u"Z:\\a\\\\b", u"Z:\\a\\b"},
        {u"Z:\\a\\b\\", u"Z:\\a\\b\\"},
        {u"Z:\\a\\b\\..", u"Z:\\a"},
        {u"Z:\\a\\b\\.\\", u"Z:\\a\\b"},
        {u"Z:\\lib\\pictures\\..\\..\\packs\\Camera.png", u"Z:\\packs\\Camera.png"},
        {u"Z:\\tmp\\\\name.png", u"Z:\\tmp\\name.png"},
        {u"\\a\\..\\b", u"\\b"},
        {u"\\\\server\\share\\..\\x", u"\\\\server\\x"},
        {u"a\\..\\..\\b", u"b"},
        {u"a\\.\\b", u"a\\b"},
        {u"Z:\\a/b\\..", u"Z:\\"},  // "/" is an ordinary character here
        {u"Z:\\...\\x", u"Z:\\...\\x"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(CanonicalizePath(c.in), c.out) << CString(c.in).ToUtf8();
}

TEST_F(PathsTest, TemporaryFolderFollowsTmpdir) {
    const char* saved = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves just to tell whether the variable was set.
    const std::string savedValue = saved ? saved : "";
    // The value already ends in a slash, and the result must end in exactly one separator.
    setenv("TMPDIR", (root_.string() + "/").c_str(), 1);
    EXPECT_EQ(GetTempFolder(), windowsRoot_ + u"\\");
    unsetenv("TMPDIR");
    EXPECT_EQ(GetTempFolder(), u"Z:\\tmp\\");
    if (saved) setenv("TMPDIR", savedValue.c_str(), 1);
}

TEST_F(PathsTest, UniqueTemporaryFilesAreNewAndNamedFromThePrefix) {
    const std::u16string folder = Win(u"\\");
    // The first three characters of "AlphaPic_" are used, followed by one to four upper-case hex
    // digits, as in "Alp1F.tmp".
    const std::regex pattern("Alp[0-9A-F]{1,4}\\.tmp");
    std::set<std::u16string> made;
    // The files stay in place, so each call has to avoid the names made before it; a repeated name
    // would leave the set smaller than 100.
    for (int i = 0; i < 100; ++i) {
        const CString path = CreateUniqueTempFile(folder, u"AlphaPic_");
        ASSERT_FALSE(path.IsEmpty());
        ASSERT_EQ(path.Left(static_cast<int>(folder.size())).Str(), folder);
        const std::string name = path.Mid(static_cast<int>(folder.size())).ToUtf8();
        EXPECT_TRUE(std::regex_match(name, pattern)) << name;
        EXPECT_TRUE(fs::is_regular_file(root_ / name));
        EXPECT_EQ(fs::file_size(root_ / name), 0u);
        made.insert(path.Str());
    }
    EXPECT_EQ(made.size(), 100u);
    // A folder without the trailing separator, and a short prefix.
    const CString short1 = CreateUniqueTempFile(windowsRoot_.View(), u"a");
    // A backslash is an ordinary character in a native path, so the string is still the whole
    // Windows path. The pattern wants one right before the "a", which shows that the missing
    // separator was put in.
    EXPECT_TRUE(
        std::regex_match(fs::path(short1.ToUtf8()).string(), std::regex(".*\\\\a[0-9A-F]{1,4}\\.tmp")));
    EXPECT_TRUE(CreateUniqueTempFile(Win(u"\\missing\\"), u"tmp").IsEmpty());
    EXPECT_TRUE(CreateUniqueTempFile(u"", u"tmp").IsEmpty());
    // Permission bits do not stop root, so the check would fail for that user.
    if (geteuid() != 0) {
        fs::create_directory(root_ / "locked");
        // Mode 0500 lets the owner list and enter the folder but not create files in it.
        chmod((root_ / "locked").c_str(), 0500);
        EXPECT_TRUE(CreateUniqueTempFile(Win(u"\\locked"), u"tmp").IsEmpty());
        chmod((root_ / "locked").c_str(), 0700);
    }
}

// Simple case folding beyond ASCII, as the platform's every case-insensitive compare uses it.
TEST(CaseFolding, FoldsEveryScriptsLettersAndNothingElse) {
    // Simple folding maps one code point to one code point. The field names are loose: in the
    // Cherokee row the small letter comes first and folds to the capital.
    const struct {
        std::u16string_view upper, lower;
    } same[] = {
        {u"ŁÓDŹ", u"łódź"},              // Latin Extended-A, missed before
        {u"ΣΊΣΥΦΟΣ", u"σίσυφοσ"},        // Greek, with the final sigma below
        {u"ς", u"σ"},                    // final sigma folds to sigma
        {u"ЁЖИК", u"ёжик"},              // Cyrillic
        {u"ԱՐԱՄ", u"արամ"},              // Armenian
        {u"ǄǅǆǇ", u"ǆǆǆǉ"},              // title-case digraphs
        {u"\u212A", u"k"},               // Kelvin sign
        {u"ẞ", u"ß"},                    // capital sharp s (simple folding)
        {u"Ⴀ", u"ⴀ"},                    // Georgian
        {u"ꭰ", u"Ꭰ"},                  // Cherokee folds to its capitals
        {u"ＡＢＣ", u"ａｂｃ"},          // full width
        {u"\U00010400", u"\U00010428"},  // Deseret, beyond the BMP
        {u"\U0001E900", u"\U0001E922"},  // Adlam
    };
    // Three routes must agree on each pair: direct comparison, equality of the folded texts, and
    // the CString method.
    for (const auto& c : same) {
        EXPECT_EQ(CompareIgnoringCase(c.upper, c.lower), 0) << CString(c.upper).ToUtf8();
        EXPECT_EQ(FoldCaseText(c.upper), FoldCaseText(c.lower)) << CString(c.upper).ToUtf8();
        EXPECT_EQ(CString(c.upper).CompareNoCase(c.lower), 0) << CString(c.upper).ToUtf8();
    }
    const struct {
        std::u16string_view a, b;
    } different[] = {
        {u"ß", u"ss"},  // full folding only
        {u"İ", u"i"},   // Turkic dotted capital I has no simple folding
        {u"ł", u"l"},   // no letter loses its stroke
        {u"标识牌", u"标识碑"}, {u"\xD801", u"\xD801\xDC28"},  // a lone surrogate is itself
    };
    // The last pair sets a lone first half against the full pair for U+10428, which begins with
    // the same unit. Folding must not invent the missing half.
    for (const auto& c : different) EXPECT_NE(CompareIgnoringCase(c.a, c.b), 0) << CString(c.a).ToUtf8();
    EXPECT_EQ(FoldCase(u'Ł'), u'ł');
    EXPECT_EQ(FoldCase(char32_t{0x10400}), char32_t{0x10428});
    EXPECT_EQ(FoldCase(u'\xD801'), u'\xD801');
}

TEST_F(PathsTest, FilesAreFoundWhateverTheCaseOfAnyLetter) {
    Touch(u8"Łódź/Σπίτι.png", "x");
    EXPECT_TRUE(PathFileExists(Win(u"\\łÓDŹ\\σΠΊΤΙ.PNG")));
    EXPECT_EQ(ToNativePath(Win(u"\\łódź\\ΣΠΊΤΙ.png")), (root_ / u8"Łódź/Σπίτι.png").string());
    // Folding changes case but strips no strokes or accents, so "Lodz" does not name "Łódź".
    EXPECT_FALSE(PathFileExists(Win(u"\\Lodz\\Σπίτι.png")));
}

// A process that ran and is gone: its id, reaped.
long GoneProcess() {
    const pid_t child = fork();
    // _exit skips the exit handlers and buffered output the child inherited from the test process.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child remains as a zombie and its id still counts as
    // existing.
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(PathsTest, PrivateFoldersOfProcessesThatAreGoneAreRemovedAndNothingElse) {
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    // Both the private folder and the sweep for stale ones look under TMPDIR, so this confines
    // them to the test's folder.
    setenv("TMPDIR", root_.c_str(), 1);
    const std::string gone = "korax-" + std::to_string(GoneProcess());
    // The parent is alive and is not this process, so its folder stands for one in use by another
    // running program.
    const std::string running = "korax-" + std::to_string(getppid());
    // A dead process's folder, with a link inside to a file that must survive.
    Touch("outside/keep.png", "keep");
    Touch(gone + "-0123abcd/work.png", "w");
    Touch(gone + "-0123abcd/sub/deeper.png", "d");
    // Removal has to delete the link itself and not descend through it into "outside".
    fs::create_symlink(root_ / "outside", root_ / (gone + "-0123abcd") / "link");
    Touch(running + "-0123abcd/work.png", "w");
    Touch(gone + "-notahex1/work.png", "w");  // not a name of ours
    // The name fits the pattern and the process is gone, but the entry is a link rather than a
    // folder, so it must be left alone.
    fs::create_directory_symlink(root_ / "outside", root_ / (gone + "-aaaabbbb"));
    const CString own = GetPrivateTempFolder();
    ASSERT_FALSE(own.IsEmpty());

    // One folder qualifies: the dead process's real one. The others belong to a live process, have
    // a non-hex ending, or are a link.
    EXPECT_EQ(RemoveStalePrivateTempFolders(), 1u);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(root_)) left.insert(entry.path().filename().string());
    // The path ends in a separator, so parent_path first drops that and filename then gives the
    // folder's own name.
    const std::string ownName = fs::path(ToNativePath(own.View())).parent_path().filename().string();
    EXPECT_EQ(left, (std::set<std::string>{"outside", running + "-0123abcd", gone + "-notahex1",
                                           gone + "-aaaabbbb", ownName}));
    EXPECT_EQ(Slurp(root_ / "outside/keep.png"), "keep");
    ReleasePrivateTempFolder();
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

}  // namespace
