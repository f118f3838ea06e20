// The typed primitives and the text encoding behind every stored label buffer.

#include "plugin/records/data_block_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/environment.h"
#include "tests/plugin/records/bytes.h"

namespace {

// Runs write on a fresh file and returns the bytes it stored. The length is taken before Detach,
// which leaves the file empty, and the detached block belongs to the caller, who releases it with
// free.
Bytes Written(const std::function<void(CDataBlockFile&)>& write) {
    CDataBlockFile file;
    write(file);
    const uint64_t length = file.GetDataLength();
    unsigned char* bytes = file.Detach();
    Bytes out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

// A file holding bytes, rewound, ready to be read.
void Load(CDataBlockFile& file, const Bytes& bytes) {
    // A failing ASSERT returns from Load alone, so the calling test records the failure and still
    // goes on. The NoFlag case passes an empty vector, so a write of zero bytes has to succeed
    // too.
    ASSERT_TRUE(file.WriteBlock(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_EQ(file.Rewind(), 0u);
}

// text is in reading order; hex is the whole stored form: flag byte 01, a four-byte little-endian
// byte count, the UTF-16 units from last to first, and a zero unit.
struct TextCase {
    const char* name;
    std::u16string text;
    std::string hex;
};

class TextEncoding : public testing::TestWithParam<TextCase> {};

TEST_P(TextEncoding, EncodesReversedWithCountAndTerminatorAndReadsBack) {
    const TextCase& c = GetParam();
    const Bytes encoded = Written([&](CDataBlockFile& f) { EXPECT_TRUE(f.WriteValue(CString(c.text))); });
    EXPECT_EQ(ToHex(encoded), ToHex(Hex(c.hex)));
    // Seven is one flag byte, four count bytes and the two-byte terminator. "AB" takes 7 + 4 = 11
    // bytes, while its count field holds 6: two units and the terminator.
    EXPECT_EQ(encoded.size(), 7 + 2 * c.text.size());

    CDataBlockFile file;
    Load(file, encoded);
    // Starts non-empty so that the Empty case shows the old text being replaced.
    CString decoded(u"previous");
    ASSERT_TRUE(file.ReadValue(decoded));
    EXPECT_TRUE(decoded.View() == c.text);
    // The read has to consume the terminator as well, or the next field of a record would start
    // two bytes early.
    EXPECT_EQ(file.GetPosition(), encoded.size());
}

// Units run from last to first while each unit stays little-endian: the last character of the
// Signboard text, U+724C, comes first, as 4C 72.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextEncoding,
    testing::Values(TextCase{"AB", u"AB", "01 06000000 4200 4100 0000"},
                    TextCase{"Empty", u"", "01 02000000 0000"},
                    TextCase{"Signboard", u"标识牌", "01 08000000 4C72 C68B 0768 0000"},
                    // Reversal is by code unit: the pair's halves come out swapped.
                    TextCase{"SurrogatePair", u"a\U0001F600b", "01 0A000000 6200 00DE 3DD8 6100 0000"},
                    // Longer than a label text usually is: put together off the stack.
                    TextCase{"SeventyUnits", std::u16string(69, u'x') + u"y",
                             ("01 8E000000 7900" +
                              [] {
                                  // Reversed, the final y (7900) leads and the 69 x units follow.
                                  // The count 8E is 142 = 2 * 70 + 2.
                                  std::string units;
                                  for (int i = 0; i < 69; ++i) units += " 7800";
                                  return units;
                              }() +
                              " 0000")}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A record is decoded into the same object again and again, whose texts the records made from it
// share: the text read is the stored one whatever the object held, and a text shared with it is
// left alone.
TEST(TextDecodingAgain, GivesTheStoredTextWhateverTheValueHeld) {
    const Bytes encoded = Written([](CDataBlockFile& f) { EXPECT_TRUE(f.WriteValue(CString(u"AB"))); });
    // Covers an equal text, another of the same length, a shorter, a longer and an empty one,
    // since a decoder that reuses the old storage could go wrong differently in each.
    for (const char16_t* held : {u"AB", u"BA", u"A", u"ABC", u""}) {
        CString value(held);
        // Copied before the read, so it may share storage with value; writing the decoded units
        // into shared storage would change this text too.
        const CString shared = value;
        CDataBlockFile file;
        Load(file, encoded);
        ASSERT_TRUE(file.ReadValue(value));
        EXPECT_TRUE(value == CString(u"AB")) << CString(held).ToUtf8();
        EXPECT_TRUE(shared == CString(held)) << CString(held).ToUtf8();
    }
}

// hex is one stored text whose first byte picks the form: 01 for UTF-16 units, while 00 and 07
// both give ANSI bytes. The count after it is in bytes for both forms.
struct ReadTextCase {
    const char* name;
    const char* hex;
    bool ok;
    std::u16string expected;  // when ok
};

class TextDecoding : public testing::TestWithParam<ReadTextCase> {};

TEST_P(TextDecoding, DecodesOrFailsLeavingTheStringAlone) {
    const ReadTextCase& c = GetParam();
    CDataBlockFile file;
    Load(file, Hex(c.hex));
    // A failed read has to leave this text, so the string may be changed only once the whole
    // stored text is known to be there.
    CString value(u"keep");
    EXPECT_EQ(file.ReadValue(value), c.ok);
    if (c.ok) {
        EXPECT_TRUE(value.View() == c.expected) << value.ToUtf8();
    } else {
        EXPECT_TRUE(value == CString(u"keep"));
    }
}

// In AnsiStopsAtZeroByte the bytes 42 41 00 43 44 are cut at the zero to "BA" and then reversed to
// "AB". In AnsiCodePage936, B1EA and CAB6 are two-byte characters, so reversing bytes before
// converting would tear them apart. A text that cannot be converted still counts as read and comes
// out empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextDecoding,
    testing::Values(ReadTextCase{"CountZero", "01 00000000", true, u""},
                    // The ANSI form: converted first, then reversed.
                    ReadTextCase{"AnsiFlagZero", "00 03000000 424100", true, u"AB"},
                    ReadTextCase{"AnsiOtherFlag", "07 02000000 4241", true, u"AB"},
                    ReadTextCase{"AnsiStopsAtZeroByte", "00 05000000 4241004344", true, u"AB"},
                    ReadTextCase{"AnsiCodePage936", "00 05000000 B1EACAB600", true, u"识标"},
                    ReadTextCase{"AnsiNotConvertible", "00 02000000 FF00", true, u""},
                    ReadTextCase{"Utf16StopsAtFirstZeroUnit", "01 08000000 4200 4100 0000 4300", true, u"AB"},
                    ReadTextCase{"Utf16WithoutTerminator", "01 04000000 4200 4100", true, u"AB"},
                    ReadTextCase{"Utf16OddCountDropsHalfUnit", "01 05000000 4200 4100 43", true, u"AB"},
                    ReadTextCase{"NoFlag", "", false, u""},
                    ReadTextCase{"EndsInsideCount", "01 0600", false, u""},
                    ReadTextCase{"EndsInsideText", "01 06000000 4200 41", false, u""},
                    // A count far beyond the data fails without a 4 GiB allocation.
                    ReadTextCase{"CountBeyondData", "01 FFFFFFFF 4200", false, u""}),
    [](const testing::TestParamInfo<ReadTextCase>& info) { return std::string(info.param.name); });

TEST(TextDecodingAnsi, FollowsTheConfiguredCodePage) {
    // The setting outlives this test, and the AnsiCodePage936 case needs its own page, so the old
    // value is kept and put back at the end.
    const unsigned saved = GetAnsiCodePage();
    SetAnsiCodePage(1252);
    CDataBlockFile file;
    Load(file, Hex("00 03000000 E94100"));  // "éA" in Western European
    CString value;
    // EXPECT rather than ASSERT: an early return here would skip the call that restores the code
    // page.
    EXPECT_TRUE(file.ReadValue(value));
    EXPECT_TRUE(value == CString(u"Aé"));
    SetAnsiCodePage(saved);
}

TEST(TypedValues, WriteTheirOwnLittleEndianBytes) {
    // The explicit types pick the overloads: int32_t, DataLong and DataInt take four bytes each
    // but go through separate WriteValue functions.
    const Bytes encoded = Written([](CDataBlockFile& f) {
        EXPECT_TRUE(f.WriteValue(int32_t{-2}));
        EXPECT_TRUE(f.WriteValue(DataLong{0x01020304}));
        EXPECT_TRUE(f.WriteValue(int64_t{0x0102030405060708}));
        EXPECT_TRUE(f.WriteValue(uint32_t{0xA0B0C0D0}));
        EXPECT_TRUE(f.WriteValue(1.0f));
        EXPECT_TRUE(f.WriteValue(1.0));
        EXPECT_TRUE(f.WriteValue(true));
        EXPECT_TRUE(f.WriteValue(false));
        EXPECT_TRUE(f.WriteValue(DataInt{20140905}));
    });
    // Values lie back to back without padding or type marks: 4 + 4 + 8 + 4 + 4 + 8 + 1 + 1 + 4 =
    // 38 bytes. 20140905 is 0x01335369, hence 69 53 33 01.
    EXPECT_EQ(ToHex(encoded), ToHex(Hex("FEFFFFFF 04030201 0807060504030201 D0C0B0A0 0000803F "
                                        "000000000000F03F 01 00 69533301")));

    CDataBlockFile file;
    Load(file, encoded);
    int32_t i = 0;
    DataLong l{};
    int64_t ll = 0;
    uint32_t u = 0;
    float f = 0;
    double d = 0;
    // Both start opposite to the stored value, so a read that stores nothing shows.
    bool yes = false, no = true;
    DataInt di{};
    // && reads from left to right, which has to be the order of writing, because nothing in the
    // bytes tells one field from another.
    EXPECT_TRUE(file.ReadValue(i) && file.ReadValue(l) && file.ReadValue(ll) && file.ReadValue(u) &&
                file.ReadValue(f) && file.ReadValue(d) && file.ReadValue(yes) && file.ReadValue(no) &&
                file.ReadValue(di));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(l, DataLong{0x01020304});
    EXPECT_EQ(ll, 0x0102030405060708);
    EXPECT_EQ(u, 0xA0B0C0D0u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(di, DataInt{20140905});
    EXPECT_FALSE(file.ReadValue(i));  // at the end
}

TEST(TypedValues, ShortReadLandsInLowOrderBytesAndFails) {
    CDataBlockFile file;
    Load(file, Hex("11 22 33"));
    int32_t value = static_cast<int32_t>(0xAABBCCDD);
    EXPECT_FALSE(file.ReadValue(value));
    // The three bytes present fill the low end and AA stays from the old value, so after a failed
    // read a number may be neither the old nor the stored one.
    EXPECT_EQ(static_cast<uint32_t>(value), 0xAA332211u);

    CDataBlockFile doubles;
    Load(doubles, Hex("00 00 00 00 00 00 F0"));
    double d = 0.0;
    EXPECT_FALSE(doubles.ReadValue(d));
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // Seven of eight bytes arrive. F0 is the seventh and lands in bits 48 to 55; the top byte
    // keeps the zero of the initial 0.0.
    EXPECT_EQ(bits, 0x00F0000000000000u);
}

TEST(TypedValues, AnyNonZeroByteReadsAsTrue) {
    CDataBlockFile file;
    Load(file, Hex("02 FF 00"));
    bool a = false, b = false, c = true, d = true;
    EXPECT_TRUE(file.ReadValue(a));
    EXPECT_TRUE(file.ReadValue(b));
    EXPECT_TRUE(file.ReadValue(c));
    EXPECT_FALSE(file.ReadValue(d));
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(c);
    EXPECT_TRUE(d);  // nothing left: unchanged
}

TEST(Blocks, ReadBlockNeedsEveryByteAndWriteBlockReportsGrowthFailure) {
    CDataBlockFile file;
    Load(file, Hex("01 02 03"));
    unsigned char out[4] = {0, 0, 0, 9};
    EXPECT_TRUE(file.ReadBlock(out, 2));
    EXPECT_FALSE(file.ReadBlock(out, 2));  // one byte left
    // The failed read still copied the one byte left, turning out[0] from 1 to 3, and moved to the
    // end, so asking for a single byte fails next.
    EXPECT_EQ(out[0], 3);
    EXPECT_FALSE(file.ReadBlock(out, 1));
    EXPECT_EQ(file.GetDataLength(), 3u);

    // A position far past any memory the file may take makes the growth fail.
    file.Seek(int64_t{1} << 50, CFile::begin);
    // WriteBlock turns the failed growth into false, while WriteValue lets the exception through.
    // Neither may change the length.
    EXPECT_FALSE(file.WriteBlock(out, 1));
    EXPECT_THROW(file.WriteValue(int32_t{1}), CMemoryException);
    EXPECT_EQ(file.GetDataLength(), 3u);
}

TEST(Blocks, RewindReturnsToTheStart) {
    CDataBlockFile file;
    file.WriteValue(int32_t{7});
    EXPECT_EQ(file.GetPosition(), 4u);
    // Writing left the position at 4, the end; without the rewind the read would find nothing.
    EXPECT_EQ(file.Rewind(), 0u);
    int32_t value = 0;
    EXPECT_TRUE(file.ReadValue(value));
    EXPECT_EQ(value, 7);
}

}  // namespace
