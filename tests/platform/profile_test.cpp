/*
 * Reads and writes INI files through the Windows-style profile functions and compares the results
 * with the exact bytes on disk. The fixture's Put and Slurp go straight to the file, while Read
 * and Write go through the functions under test, using the path in file_, which tests repoint to
 * reach other files. Parsed files are cached for the whole process, so a call with four nulls is
 * used to flush them, both inside tests and after each one. Later tests cover encodings, atomic
 * replacement, unreadable files and files kept in memory.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/utf.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::literals;

namespace {

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    // The byte order mark comes first, then each unit as two bytes: "A" is 41 00 in little-endian
    // order and 00 41 in big-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t ch : text) {
        const char high = static_cast<char>(ch >> 8), low = static_cast<char>(ch & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string Gbk(std::u16string_view text) {
    std::string bytes;
    // An expectation, since a gtest assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(Utf16ToAnsi(text, bytes));
    return bytes;
}

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_.path();
        file_ = Win(u"\\Config.ini");
    }
    void TearDown() override {
        // Four nulls drop the cached files, so no parsed text is carried into the next test.
        WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
        // A test that stops early may leave the folder without write permission, and then its
        // files could not be deleted. TearDown runs before temp_ is destroyed, so the rights are
        // back in time.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    }

    std::u16string Win(std::u16string_view tail) const {
        return FromNativePath(root_.string()).Str() + std::u16string(tail);
    }
    // Truncates and rewrites in place, so an existing file keeps its inode; the cache test relies
    // on that.
    void Put(const std::string& bytes, const char* name = "Config.ini") {
        std::ofstream(root_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Slurp(const char* name = "Config.ini") const { return korax::test::ReadText(root_ / name); }
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Returns the text the call reported, and optionally its count, after checking the terminator.
    std::u16string Read(const char16_t* section, const char16_t* key, const char16_t* fallback = u"<none>",
                        int size = 1024, int* count = nullptr) const {
        // One unit more than the size passed on, filled with "#", so that a missing terminator
        // shows up and the check below stays inside the buffer even if the count equals the size.
        std::u16string buffer(static_cast<size_t>(size) + 1, u'#');
        const int got = GetPrivateProfileString(section, key, fallback, buffer.data(), size, file_.c_str());
        if (count) *count = got;
        EXPECT_EQ(buffer[static_cast<size_t>(got)], u'\0');
        return buffer.substr(0, static_cast<size_t>(got));
    }
    bool Write(const char16_t* section, const char16_t* key, const char16_t* value) const {
        return WritePrivateProfileString(section, key, value, file_.c_str());
    }

    korax::test::TempFolder temp_{"profile"};
    fs::path root_;
    std::u16string file_;
};

TEST_F(ProfileTest, ReadsAsTheWindowsProfileFunctionsDo) {
    // The sample has a key before any section, a commented key, half-open quotes, a repeated key,
    // a line without "=", text after a section's bracket, and the section Options twice in
    // different case.
    Put("stray=before any section\n"
        "; ShowMap=commented\n"
        "[Options]\n"
        "ShowMap = 1 \n"
        "\tQuoted = \"  spaced  \"\n"
        "HalfQuoted=\"open\n"
        "Empty=\n"
        "Dup=first\n"
        "Dup=second\n"
        "no equals here\n"
        "[ Other ] trailing words\n"
        "Key=other\n"
        "[options]\n"
        "Late=yes\n"
        "Dup=third\n");
    struct Case {
        const char16_t* section;
        const char16_t* key;
        std::u16string want;
    };
    // Both Options blocks count as one section: "Late" is found in the second, while the first of
    // the three "Dup" lines wins. A matching pair of quotes is removed and the blanks inside are
    // kept; a single quote stays part of the value. A key with nothing after "=" gives an empty
    // string, not the fallback.
    const Case cases[] = {
        {u"Options", u"ShowMap", u"1"},
        {u"OPTIONS", u"showmap", u"1"},
        {u"options", u"QUOTED", u"  spaced  "},
        {u"Options", u"HalfQuoted", u"\"open"},
        {u"Options", u"Empty", u""},
        {u"Options", u"Dup", u"first"},
        {u"Options", u"Late", u"yes"},
        {u"Other", u"key", u"other"},
        {u"Options", u"Missing", u"<none>"},
        {u"Nowhere", u"ShowMap", u"<none>"},
        {u"", u"stray", u"<none>"},
        {u"Options", u"no equals here", u"<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.want)
            << CString(c.section).ToUtf8() << "/" << CString(c.key).ToUtf8();

    int count = -1;
    // The size includes the terminator: 3 leaves room for "fi", and 1 for no text at all. The
    // count returned leaves the terminator out.
    EXPECT_EQ(Read(u"Options", u"Dup", u"", 3, &count), u"fi");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Read(u"Options", u"Dup", u"", 1, &count), u"");
    EXPECT_EQ(count, 0);
    // The fallback follows the same rules: it is cut to fit, loses its trailing blanks, and a null
    // one counts as empty.
    EXPECT_EQ(Read(u"Options", u"Missing", u"abcdef", 4), u"abc");
    EXPECT_EQ(Read(u"Options", u"Missing", u"dflt  "), u"dflt");
    EXPECT_EQ(Read(u"Options", u"Missing", nullptr), u"");
    // A null section or key gives an empty result here, not the fallback "x".
    EXPECT_EQ(Read(nullptr, u"ShowMap", u"x"), u"");
    EXPECT_EQ(Read(u"Options", nullptr, u"x"), u"");

    // Reading a missing file gives the fallback and must not create the file.
    file_ = Win(u"\\Absent.ini");
    EXPECT_EQ(Read(u"Options", u"ShowMap", u"<UnexistFlag!>"), u"<UnexistFlag!>");
    EXPECT_FALSE(fs::exists(root_ / "Absent.ini"));
}

TEST_F(ProfileTest, WritesChangeOnlyTheirLines) {
    Put("; settings\r\n"
        "[Options]\r\n"
        "  ShowMap = 0\r\n"
        "ShowNorthLabel=1\r\n"
        "\r\n"
        "; viewport follows\r\n"
        "[ViewportConfig]\r\n"
        "Alpha=200\r\n");
    // A changed line keeps its indentation and the spelling of its key but loses the blanks around
    // "=".
    EXPECT_TRUE(Write(u"options", u"SHOWMAP", u"1"));
    // The new key goes after the section's last key, ahead of the blank line and comment that lead
    // to the next section.
    EXPECT_TRUE(Write(u"Options", u"ShowSweepLabel", u"1"));
    EXPECT_TRUE(Write(u"NorthLabel", u"PictureName", u"NorthLabel.png"));
    // A null value deletes the key. The section header stays even though nothing is left under it.
    EXPECT_TRUE(Write(u"ViewportConfig", u"Alpha", nullptr));
    EXPECT_EQ(Slurp(),
              "; settings\r\n"
              "[Options]\r\n"
              "  ShowMap=1\r\n"
              "ShowNorthLabel=1\r\n"
              "ShowSweepLabel=1\r\n"
              "\r\n"
              "; viewport follows\r\n"
              "[ViewportConfig]\r\n"
              "[NorthLabel]\r\n"
              "PictureName=NorthLabel.png\r\n");
    EXPECT_EQ(Read(u"Options", u"ShowMap"), u"1");
    EXPECT_EQ(Read(u"ViewportConfig", u"Alpha"), u"<none>");

    // Writing the value a key already has leaves the file as it is.
    struct stat before, after;
    ASSERT_EQ(stat((root_ / "Config.ini").c_str(), &before), 0);
    EXPECT_TRUE(Write(u"Options", u"ShowNorthLabel", u"1"));
    ASSERT_EQ(stat((root_ / "Config.ini").c_str(), &after), 0);
    // A real write replaces the file and so gives it another inode; the same number means that
    // nothing was written.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // A null key removes the whole section, header included.
    EXPECT_TRUE(Write(u"northlabel", nullptr, nullptr));
    EXPECT_TRUE(Write(u"Options", u"ShowNorthLabel", nullptr));
    EXPECT_EQ(Slurp(),
              "; settings\r\n"
              "[Options]\r\n"
              "  ShowMap=1\r\n"
              "ShowSweepLabel=1\r\n"
              "\r\n"
              "; viewport follows\r\n"
              "[ViewportConfig]\r\n");

    // A last line without its line end, in a file of "\n" lines.
    Put("[a]\nk=1");
    // The missing line end is added before the new line, and the new line takes the file's own
    // "\n" instead of "\r\n".
    EXPECT_TRUE(Write(u"a", u"j", u"2"));
    EXPECT_EQ(Slurp(), "[a]\nk=1\nj=2\n");
    Put("[a]\nk=1");
    EXPECT_TRUE(Write(u"b", u"j", u"2"));
    EXPECT_EQ(Slurp(), "[a]\nk=1\n[b]\nj=2\n");
}

TEST_F(ProfileTest, FilesKeepTheirEncoding) {
    // The two texts differ by one added line, so each encoding's expected file is simply the
    // second text encoded the same way, mark included.
    const std::u16string before = u"; 设置\r\n[标注]\r\n名称=固定\r\n";
    const std::u16string after = u"; 设置\r\n[标注]\r\n名称=固定\r\n颜色=红\r\n";
    struct Case {
        const char* name;
        std::string original;
        std::string written;
    };
    const Case cases[] = {
        {"UTF-16LE with BOM", Utf16Bytes(before, false), Utf16Bytes(after, false)},
        {"UTF-16BE with BOM", Utf16Bytes(before, true), Utf16Bytes(after, true)},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + Utf16ToUtf8(before), "\xEF\xBB\xBF" + Utf16ToUtf8(after)},
        {"UTF-8", Utf16ToUtf8(before), Utf16ToUtf8(after)},
        {"ANSI (GBK)", Gbk(before), Gbk(after)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.original);
        // Reading first shows that the encoding was recognised; the write is then compared byte
        // for byte.
        EXPECT_EQ(Read(u"标注", u"名称"), u"固定");
        EXPECT_TRUE(Write(u"标注", u"颜色", u"红"));
        EXPECT_EQ(Slurp(), c.written);
        EXPECT_EQ(Read(u"标注", u"颜色"), u"红");
    }

    // Text the ANSI code page cannot hold turns the whole file into UTF-8; nothing is lost.
    Put(Gbk(before));
    // U+0E01 is a Thai letter that GBK does not have.
    EXPECT_TRUE(Write(u"标注", u"泰", u"\u0E01"));
    EXPECT_EQ(Slurp(), Utf16ToUtf8(u"; 设置\r\n[标注]\r\n名称=固定\r\n泰=\u0E01\r\n"));
    EXPECT_EQ(Read(u"标注", u"名称"), u"固定");
}

TEST_F(ProfileTest, AnAnsiFileStaysAnsiWhenAnEditLeavesOnlyBytesThatPassForUtf8) {
    // GBK "茅" is the bytes C3 A9, which UTF-8 reads as "é". The file reads as ANSI only thanks to
    // the other key's bytes; deleting or rewriting that key must not change how "j" reads.
    const std::string original = Gbk(u"[A]\r\nj=茅\r\nk=标识牌\r\n");
    // Null deletes the key and "x" replaces its value with plain ASCII. Either way the bytes that
    // ruled out UTF-8 are gone.
    for (const char16_t* replacement : {static_cast<const char16_t*>(nullptr), u"x"}) {
        SCOPED_TRACE(replacement ? "k rewritten" : "k deleted");
        Put(original);
        ASSERT_EQ(Read(u"A", u"j"), u"茅");
        EXPECT_TRUE(Write(u"A", u"k", replacement));
        // Without this flush the cached text could answer and hide a file that now reads
        // differently.
        WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);  // read from disk again
        EXPECT_EQ(Read(u"A", u"j"), u"茅");
        EXPECT_EQ(Read(u"A", u"k"), replacement ? replacement : u"<none>");
        const std::string written = Slurp();
        EXPECT_EQ(written.substr(0, Gbk(u"[A]\r\nj=茅\r\n").size()), Gbk(u"[A]\r\nj=茅\r\n"))
            << "the lines kept are the bytes they were";
    }
    // A file whose remaining text is plain ASCII reads the same either way and is left plain.
    Put(Gbk(u"[A]\r\nj=a\r\nk=标识牌\r\n"));
    EXPECT_TRUE(Write(u"A", u"k", nullptr));
    EXPECT_EQ(Slurp(), "[A]\r\nj=a\r\n");
}

TEST_F(ProfileTest, WritingCreatesTheFileButNoFolder) {
    EXPECT_TRUE(Write(u"Options", u"ShowMap", u"0"));
    // A file made from nothing gets "\r\n" line ends.
    EXPECT_EQ(Slurp(), "[Options]\r\nShowMap=0\r\n");

    // "config.ini" and "Config.ini" are one file.
    file_ = Win(u"\\config.INI");
    EXPECT_TRUE(Write(u"Options", u"ShowMap", u"1"));
    EXPECT_EQ(Read(u"options", u"showmap"), u"1");
    EXPECT_EQ(Listing(), std::set<std::string>{"Config.ini"});

    file_ = Win(u"\\Missing\\Config.ini");
    // A file is created when missing, but its folder is not, so the write fails.
    EXPECT_FALSE(Write(u"Options", u"ShowMap", u"1"));
    EXPECT_FALSE(fs::exists(root_ / "Missing"));
    EXPECT_TRUE(Write(u"Options", u"ShowMap", nullptr));  // nothing to delete is no failure
    EXPECT_FALSE(fs::exists(root_ / "Missing"));
    // A null file name is refused, and so is a null section when a file is named; only the call
    // with four nulls is a flush.
    EXPECT_FALSE(WritePrivateProfileString(u"Options", u"ShowMap", u"1", nullptr));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, u"ShowMap", u"1", file_.c_str()));
}

TEST_F(ProfileTest, MalformedTextReadsAndWritesWithoutHarm) {
    const std::string longValue(100000, 'v');
    const std::string longJunk(100000, 'j');
    // The sv suffix keeps the NUL and what follows it; an ordinary literal would end there. The
    // lines hold an empty bracket, an unclosed one, a stray "]" and a line with no key before "=".
    const std::string original =
        std::string("\xFF\xFF junk\x00 bytes\n[\n[unclosed\n]\n=no key\n[S]\nLong="sv) + longValue + "\n" +
        longJunk + "\nAfter=1\n";
    Put(original);
    EXPECT_EQ(Read(u"S", u"After"), u"1");
    // The value has 100,000 characters; a buffer of 1024 takes 1023 and the terminator, and one of
    // 100,001 takes it whole.
    EXPECT_EQ(Read(u"S", u"Long", u"", 1024).size(), 1023u);
    // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
    EXPECT_TRUE(Read(u"S", u"Long", u"", 100001) == std::u16string(100000, u'v'));
    EXPECT_TRUE(Write(u"S", u"After", u"2"));
    EXPECT_EQ(Read(u"S", u"After"), u"2");
    const std::string written = Slurp();
    // The huge lines next to the changed one must come through the write intact.
    EXPECT_NE(written.find("Long=" + longValue + "\n" + longJunk + "\nAfter=2\n"), std::string::npos);

    // Odd-sized UTF-16, a bare BOM and an empty file.
    for (const std::string& bytes :
         {std::string("\xFF\xFE[\0S\0]\0\x41", 7), std::string("\xFF\xFE"), std::string()}) {
        // The first input is seven bytes: the mark, two whole units and half of a third. Each
        // input must read as having no such key and still accept a write.
        Put(bytes);
        EXPECT_EQ(Read(u"S", u"k"), u"<none>");
        EXPECT_TRUE(Write(u"S", u"k", u"v"));
        EXPECT_EQ(Read(u"S", u"k"), u"v");
    }
}

TEST_F(ProfileTest, WritesReplaceTheFileAtomically) {
    Put("[Options]\r\nShowMap=0\r\n");
    fs::permissions(root_ / "Config.ini",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Holding the original open keeps its inode number from being handed to a replacement.
    const int original = open((root_ / "Config.ini").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(original, 0);
    struct stat before, after;
    ASSERT_EQ(fstat(original, &before), 0);
    // The first pass writes the "0" that is already there and the following ones alternate. The
    // last, i = 19, leaves "1", which the check after the refused write expects.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Write(u"Options", u"ShowMap", i % 2 ? u"1" : u"0"));
    ASSERT_EQ(stat((root_ / "Config.ini").c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "replaced by a new file, not rewritten in place";
    close(original);
    // The replacement must take over the original's mode, 0640 as set above, not one from the
    // process's defaults.
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    // No temporary file may be left beside the finished one.
    EXPECT_EQ(Listing(), std::set<std::string>{"Config.ini"});

    // A link is followed: the file it names is replaced and the link stays a link.
    fs::create_symlink(root_ / "Config.ini", root_ / "Link.ini");
    // The spelling "link.ini" is matched to Link.ini, and the link then leads on to Config.ini.
    file_ = Win(u"\\link.ini");
    EXPECT_TRUE(Write(u"Options", u"Via", u"link"));
    EXPECT_TRUE(fs::is_symlink(root_ / "Link.ini"));
    EXPECT_NE(Slurp().find("Via=link"), std::string::npos);

    // A folder that cannot be written: the write fails and leaves everything as it was.
    if (geteuid() != 0) {
        file_ = Win(u"\\Config.ini");
        const std::string content = Slurp();
        // The file itself stays writable. The folder is what refuses, because a replacement has to
        // be created in it.
        fs::permissions(root_, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(Write(u"Options", u"ShowMap", u"changed"));
        fs::permissions(root_, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(Slurp(), content);
        EXPECT_EQ(Read(u"Options", u"ShowMap"), u"1");
        EXPECT_EQ(Listing(), (std::set<std::string>{"Config.ini", "Link.ini"}));
    }
}

TEST_F(ProfileTest, CacheIsReadAgainWhenTheFileChanges) {
    const fs::path native = root_ / "Config.ini";
    Put("[s]\r\nk=1\r\n");
    ASSERT_EQ(Read(u"s", u"k"), u"1");
    struct stat st;
    ASSERT_EQ(stat(native.c_str(), &st), 0);
    // The time the cached text is filed under; the rewrites below put it back or move it on
    // deliberately.
    const timespec parsedAt = st.st_mtim;

    // Rewritten in place to the same size, with the modification time the cache knows:
    // the cached text answers, so the file is not parsed again.
    auto rewrite = [&](const char* text, timespec mtime) {
        // The same inode is rewritten and then given the chosen modification time; UTIME_OMIT
        // leaves the access time alone. Size, time and identity can so be varied one by one.
        Put(text);
        const timespec times[2] = {{0, UTIME_OMIT}, mtime};
        ASSERT_EQ(utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
    };
    rewrite("[s]\r\nk=2\r\n", parsedAt);
    // The old value is the expected one: size, time and inode all match, so the change goes
    // unseen.
    EXPECT_EQ(Read(u"s", u"k"), u"1");

    // One nanosecond later is a change.
    timespec later = parsedAt;
    // The nanosecond field ends at 999999999, so adding one there carries into the next second.
    if (++later.tv_nsec == 1000000000) later = {parsedAt.tv_sec + 1, 0};
    rewrite("[s]\r\nk=2\r\n", later);
    EXPECT_EQ(Read(u"s", u"k"), u"2");

    // So is another size, and another file renamed over it.
    rewrite("[s]\r\nk=33\r\n", later);
    EXPECT_EQ(Read(u"s", u"k"), u"33");
    // This file has the same size as the one it replaces and is given the same time, which leaves
    // its identity as the one difference the cache can notice.
    Put("[s]\r\nk=44\r\n", "Other.ini");
    const timespec times[2] = {{0, UTIME_OMIT}, later};
    ASSERT_EQ(utimensat(AT_FDCWD, (root_ / "Other.ini").c_str(), times, 0), 0);
    fs::rename(root_ / "Other.ini", native);
    EXPECT_EQ(Read(u"s", u"k"), u"44");

    // The flush call forgets every parsed file.
    rewrite("[s]\r\nk=55\r\n", later);
    // Size, time and inode are unchanged again, so the cached 44 answers until the flush.
    EXPECT_EQ(Read(u"s", u"k"), u"44");
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(Read(u"s", u"k"), u"55");
}

}  // namespace

namespace {

// Runs `work` in a child process as a user without rights to the test's files when this one is
// root (whose reads no permission stops), and returns its exit status.
template <class Work>
int AsOtherUser(Work&& work) {
    const pid_t child = fork();
    if (child == 0) {
        // The group ids go first, because a process that has given up root may no longer change
        // them. A failed switch exits with 90, apart from the codes that the work returns.
        if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            _exit(90);
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // An exit code is never negative, so -1 means the child was ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverReplaced) {
    const std::string mine = "; mine\r\n[Mine]\r\nKeep=1\r\n";
    // Larger than any read takes in, without writing that much: the rest is a hole.
    Put(mine);
    // The size becomes 537,919,488 bytes plus the text, but the added part takes up no disk space.
    fs::resize_file(root_ / "Config.ini", (size_t{513} << 20) + mine.size());
    EXPECT_EQ(Read(u"Mine", u"Keep"), u"<none>") << "read as a missing file";
    // Since the file reads as missing, a write that trusted that reading would replace it with a
    // new one holding just this key.
    EXPECT_FALSE(Write(u"Options", u"ShowMap", u"1"));
    EXPECT_EQ(fs::file_size(root_ / "Config.ini"), (size_t{513} << 20) + mine.size());
    // Reads back just the start; loading the whole file would take over half a gigabyte.
    std::string head(mine.size(), '\0');
    std::ifstream(root_ / "Config.ini", std::ios::binary)
        .read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, mine);
    EXPECT_EQ(Listing(), std::set<std::string>{"Config.ini"});

    // A file every read of which fails.
    Put(mine);
    // With the folder open to all users, a refusal can come only from the unreadable file and not
    // from the folder.
    fs::permissions(root_, fs::perms::all);
    fs::permissions(root_ / "Config.ini", fs::perms::none);
    // A failed expectation in the child would not reach this process, so the outcome travels as an
    // exit code: 0 when the write was refused and the read gave the default, 1 when the write was
    // accepted, 2 when the read gave something else.
    const int written = AsOtherUser([&] {
        const bool ok = WritePrivateProfileString(u"Options", u"ShowMap", u"1", file_.c_str());
        std::u16string value(64, u'\0');
        GetPrivateProfileString(u"Mine", u"Keep", u"default", value.data(), 64, file_.c_str());
        return ok ? 1 : (value.c_str() == std::u16string(u"default") ? 0 : 2);
    });
    // The owner's access has to be back before Slurp can compare the content.
    fs::permissions(root_ / "Config.ini", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(written, 0) << "the write was refused and the read gave the default";
    EXPECT_EQ(Slurp(), mine);
    EXPECT_EQ(Listing(), std::set<std::string>{"Config.ini"});
}

TEST_F(ProfileTest, ALineBreakInASectionKeyOrValueIsRefused) {
    const std::string mine = "[Options]\r\nShowMap=1\r\n";
    Put(mine);
    // Stored as given, this value would spread over three lines and add a section [Evil] with a
    // key of its own. The same goes for a break in the key or in the section name.
    EXPECT_FALSE(Write(u"Options", u"ShowMap", u"0\r\n[Evil]\r\nx=1"));
    EXPECT_FALSE(Write(u"Options", u"Show\nMap", u"0"));
    EXPECT_FALSE(Write(u"Options]\r[Evil", u"ShowMap", u"0"));
    EXPECT_EQ(Slurp(), mine);
    EXPECT_EQ(Read(u"Evil", u"x"), u"<none>");
}

TEST_F(ProfileTest, AFileKeptInMemoryIsReadOnceAndNeverWritten) {
    const std::string mine = "; mine\n[Options]\nShowOtherLabelMode=1\n[Mine]\nKeep=1\n";
    Put(mine);
    // From here on, reads and writes of this path use the copy in memory. Keys that were on disk
    // at this point, such as Keep, stay readable from it.
    ASSERT_TRUE(KeepProfileInMemory(file_.c_str()));
    EXPECT_TRUE(Write(u"Options", u"ShowOtherLabelMode", u"0"));
    EXPECT_TRUE(Write(u"NorthLabel", u"PictureName", u"NorthLabel.png"));
    // An ordinary parsed file is forgotten by this call, but a kept one must not be: its changes
    // exist nowhere else.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr)) << "a flush keeps the copy";
    EXPECT_EQ(Read(u"Options", u"ShowOtherLabelMode"), u"0");
    EXPECT_EQ(Read(u"NorthLabel", u"PictureName"), u"NorthLabel.png");
    EXPECT_EQ(Read(u"Mine", u"Keep"), u"1");
    EXPECT_EQ(Slurp(), mine);
    EXPECT_EQ(Listing(), std::set<std::string>{"Config.ini"});

    // A file that was not there stays away.
    const std::u16string other = Win(u"\\Other.ini");
    // A missing file can be kept as well. Its copy starts without keys, takes writes, and never
    // appears in the folder.
    ASSERT_TRUE(KeepProfileInMemory(other.c_str()));
    EXPECT_TRUE(WritePrivateProfileString(u"Options", u"ShowMap", u"1", other.c_str()));
    std::u16string value(16, u'\0');
    GetPrivateProfileString(u"Options", u"ShowMap", u"", value.data(), 16, other.c_str());
    // Going through c_str() stops at the terminator, since the buffer itself is 16 units long.
    EXPECT_EQ(std::u16string(value.c_str()), u"1");
    EXPECT_EQ(Listing(), std::set<std::string>{"Config.ini"});
}
