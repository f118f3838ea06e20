// The resource compiler: one script for bitmaps, cursors and dialogs, ids from a shared header,
// and the source and depfile the build uses.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/resource_compiler/resource_script.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing output fails the caller's
// searches instead of stopping here.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The temporary stream closes at the end of the statement, so the text is on file before the tool
// or reader opens it.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A 2 x 2 24-bit BMP file: 14-byte file header, 40-byte info header, two 8-byte rows.
std::string BmpFile() {
    // Each row is 2 x 3 = 6 bytes, padded to 8, so the pixels take 16. The fields set below are
    // little-endian and small enough for their low byte: header size 40, width 2, height 2, one
    // plane, 24 bits. Everything else stays zero.
    std::string bytes(14 + 40 + 16, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    bytes[14] = 40;
    bytes[18] = 2;
    bytes[22] = 2;
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

// A cursor file with a directory of one entry (no image data is checked by the compiler).
std::string CursorFile() {
    // A 6-byte header and one 16-byte directory entry make 22, then 8 bytes stand for the image.
    // Byte 2 holds the type (2 is a cursor), byte 4 the number of entries.
    std::string bytes(22 + 8, '\0');
    bytes[2] = 2;
    bytes[4] = 1;
    return bytes;
}

// A header the code includes as well: only its preprocessor lines count for the script.
constexpr char kIdsHeader[] = R"(#pragma once
// ids
#define IDB_SAMPLE 7
#define IDC_ARROWS 0x10  // a cursor
#define IDD_SAMPLE (113)
#define IDC_ALIAS IDC_ARROWS
#define SAMPLE_API __attribute__((visibility("default")))
namespace sample { inline constexpr char kText[] = "#define IDB_NOT_THIS 9 // \""; }
)";

class ResourceCompiler : public ::testing::Test {
  protected:
    void SetUp() override {
        Write(folder_.NativeFile("ids.h"), kIdsHeader);
        // The space in the name tests the quoted name in the script and the escaping in the
        // depfile.
        Write(folder_.NativeFile("a b.bmp"), BmpFile());
        Write(folder_.NativeFile("arrows.cur"), CursorFile());
        std::filesystem::create_directory(folder_.NativeFile("more"));
        Write(folder_.NativeFile("more/more.h"), "#define IDB_MORE 8\n");
    }
    // Overwrites the same res.rc each time, so one test can go through many scripts in turn.
    std::string Script(const std::string& text) {
        Write(folder_.NativeFile("res.rc"), text);
        return folder_.NativeFile("res.rc");
    }
    // Runs the tool as the build does; its exit status.
    int Run(const std::string& script) {
        // Single quotes keep the shell from splitting paths. The last two arguments name the
        // namespace and the function in the generated source, and messages go to err.txt for the
        // test to read.
        const std::string command = "'" KORAX_RC_TOOL "' '" + script + "' '" + folder_.NativeFile("out.cpp") +
                                    "' '" + folder_.NativeFile("out.d") + "' Sample Table 2>'" +
                                    folder_.NativeFile("err.txt") + "'";
        // system() returns a wait status rather than the bare exit code, so callers only compare
        // it with 0.
        return std::system(command.c_str());
    }

    korax::test::TempFolder folder_{"rc"};
};

TEST_F(ResourceCompiler, OneScriptEmbedsBitmapsCursorsAndDialogsWithIdsFromTheHeader) {
    // The script puts the awkward cases together: a header included twice, a backslash in an
    // include path, both comment styles, and BEGIN and END inside quoted text, where they must not
    // open or close the dialog.
    const std::string script = Script(R"(#include "ids.h"
#include "ids.h"
#include "more\more.h"
/* a block
   comment */
IDB_SAMPLE BITMAP "a b.bmp" // trailing
IDC_ALIAS CURSOR "arrows.cur"
IDD_SAMPLE DIALOGEX 0, 0, 100, 50
CAPTION "标注 END"
BEGIN
    LTEXT "BEGIN",IDC_STATIC,7,7,50,8
END
IDB_MORE BITMAP "a b.bmp"
)");
    const rc::ScriptResult read = rc::ReadResourceScript(script);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.resources.size(), 4u);
    // In script order, with each way of writing an id: plain 7, IDC_ALIAS through IDC_ARROWS to
    // 0x10 = 16, (113) in parentheses, and 8 from the header in the subfolder.
    const std::pair<ResourceType, int> expected[] = {{ResourceType::Bitmap, 7},
                                                     {ResourceType::Cursor, 16},
                                                     {ResourceType::Dialog, 113},
                                                     {ResourceType::Bitmap, 8}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.resources[i].type, expected[i].first) << i;
        EXPECT_EQ(read.resources[i].id, expected[i].second) << i;
    }
    // A bitmap loses its file header; a cursor is the file as it is.
    EXPECT_EQ(read.resources[0].bytes.size(), BmpFile().size() - 14);
    EXPECT_EQ(read.resources[1].bytes.size(), CursorFile().size());
    EXPECT_EQ(read.resources[2].dialog.caption, u"标注 END");
    EXPECT_EQ(read.resources[2].dialog.controls.at(0).caption, u"BEGIN");

    ASSERT_EQ(Run(script), 0) << Read(folder_.NativeFile("err.txt"));
    const std::string source = Read(folder_.NativeFile("out.cpp"));
    EXPECT_NE(source.find("namespace Sample {"), std::string::npos);
    // 56 is the 70-byte file without its 14-byte file header; the cursor below keeps its full 22 +
    // 8 = 30 bytes.
    EXPECT_NE(source.find("{ResourceType::Bitmap, 7, kBitmap7, 56}"), std::string::npos);
    EXPECT_NE(source.find("{ResourceType::Cursor, 16, kCursor16, 30}"), std::string::npos);
    EXPECT_NE(source.find("{ResourceType::Dialog, 113, kDialog113, "), std::string::npos);
    EXPECT_NE(source.find("ResourceTable Table() { return ResourceTable(kResources); }"), std::string::npos);
    // The build watches the script, the header and both files.
    const std::string deps = Read(folder_.NativeFile("out.d"));
    // Make syntax: the space in the bitmap's name is escaped with a backslash, and the include
    // written with a backslash comes out with a slash.
    for (const char* name : {"/res.rc", "/ids.h", "/more/more.h", "/a\\ b.bmp", "/arrows.cur"})
        EXPECT_NE(deps.find(name), std::string::npos) << name << " in " << deps;

    // Run again on the same inputs, the output is left alone, so nothing downstream rebuilds.
    struct stat before {};
    ASSERT_EQ(stat(folder_.NativeFile("out.cpp").c_str(), &before), 0);
    ASSERT_EQ(Run(script), 0);
    EXPECT_EQ(Read(folder_.NativeFile("out.cpp")), source);
    struct stat after {};
    ASSERT_EQ(stat(folder_.NativeFile("out.cpp").c_str(), &after), 0);
    // Equal contents would not reveal a rewrite, but the modification time does. The nanoseconds
    // matter because both runs can fall within the same second.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST_F(ResourceCompiler, ErrorsNameTheFileAndLineAndFailTheBuild) {
    // An included file with a guard: the error must name guarded.h and its line, not the script
    // that includes it.
    Write(folder_.NativeFile("guarded.h"), "#ifndef GUARD\n#define GUARD\n#endif\n");
    // At 62 characters it is longer than the 54 bytes of both BMP headers, so it is refused for
    // its content and not for its length.
    Write(folder_.NativeFile("text.bmp"), "not a bitmap, but long enough to be read as a header of one...");
    const std::pair<const char*, const char*> table[] = {
        {"// resources\n7 BITMAP \"a b.bmp\"\n8 ICONGROUP \"x.ico\"\n",
         "res.rc:3: unsupported resource type 'ICONGROUP'"},
        {"#include \"guarded.h\"\n", "guarded.h:1: #ifndef is not supported"},
        {"#include \"missing.h\"\n", "res.rc:1: cannot read"},
        {"\n7 BITMAP \"missing.bmp\"\n", "res.rc:2: cannot read"},
        {"7 BITMAP \"text.bmp\"\n", "is not a BMP file"},
        {"7 BITMAP \"a b.bmp\"\n7 BITMAP \"a b.bmp\"\n", "res.rc:2: resource 7 is defined twice"},
        {"IDB_NOWHERE BITMAP \"a b.bmp\"\n", "res.rc:1: unknown name 'IDB_NOWHERE'"},
        {"70000 BITMAP \"a b.bmp\"\n", "res.rc:1: resource id out of range"},
        {"#define IDB_X 12x\n", "res.rc:1: bad number '12x'"},
        {"\n#define IDB_Y IDB_NOWHERE\n", "res.rc:2: #define IDB_Y is not a number"},
        {"#define IDB_Z 1 2\n", "res.rc:1: unexpected text after #define IDB_Z"},
        {"#if 1\n", "res.rc:1: #if is not supported"},
        {"7 BITMAP \"a b.bmp\"\n/* open\n", "res.rc:2: comment without its */"},
        {"7 CURSOR \"a b.bmp\"\n", "is not a cursor file"},
    };
    for (const auto& [text, message] : table) {
        const rc::ScriptResult read = rc::ReadResourceScript(Script(text));
        EXPECT_NE(read.error.find(message), std::string::npos) << text << " gave " << read.error;
        // Nothing is handed out on an error, not even the valid bitmap that comes before the
        // faulty line in some of these scripts.
        EXPECT_TRUE(read.resources.empty()) << text;
    }

    // The table above only called the reader, so this is the first run of the tool in this folder
    // and an out.cpp could only come from it.
    EXPECT_NE(Run(Script("// resources\n7 BITMAP \"a b.bmp\"\n8 ICONGROUP \"x.ico\"\n")), 0);
    EXPECT_NE(Read(folder_.NativeFile("err.txt")).find("res.rc:3:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_.NativeFile("out.cpp"))) << "a failed run writes no source";
}

}  // namespace
