// The stored buffers of fixed labels and signboards, byte for byte.

#include <gtest/gtest.h>

#include <cstring>

#include "sdk/label_proc.h"
#include "tests/plugin/records/bytes.h"

namespace {

using KORAXAppLabel::CLabelProc;
using FixedLabel = CLabelProc::FixedLabel;
using PicLabel = CLabelProc::PicLabel;

// Fields start at these offsets: version 0, x 4, y 12, z 20, text 28, limitDistance 39,
// maxDistance 40, heightPixels 48, factor 52; the end is 60. The cut tests depend on them.
// positionFixed has no place in the buffer.
const Bytes kFixedAB =
    Hex("69533301"
        "0000000000000000 0000000000000000 0000000000000000"
        "01 06000000 4200 4100 0000"
        "01"
        "0000000000C07240"
        "20000000"
        "000000000000F03F");

// Leaves name, hintText, limitDistance, maxDistance and version at their defaults, so comparing
// its encoding with kSignboard checks those defaults too. Height and width differ, which would
// reveal a swap.
PicLabel SampleSignboard() {
    PicLabel label;
    label.picture = u"a.png";
    label.height = 4;
    label.width = 3;
    label.x = 1;
    label.y = 2;
    label.z = 3;
    return label;
}

// The sizes add up to 4 + 13 + 7 + 17 + 16 + 24 + 1 + 8 = 90 bytes. Height is stored before width,
// and text0, lockRatio and itemId are not stored.
const Bytes kSignboard =
    Hex("69533301"
        "01 08000000 4C72 C68B 0768 0000"                     // name "标识牌", reversed
        "01 02000000 0000"                                    // empty hint
        "01 0C000000 6700 6E00 7000 2E00 6100 0000"           // "a.png", reversed
        "0000000000001040 0000000000000840"                   // height 4, width 3
        "000000000000F03F 0000000000000040 0000000000000840"  // 1, 2, 3
        "01"
        "0000000000C07240");

// A record whose every stored field differs from both the defaults and the fixtures, so a cut
// buffer shows which fields it reached.
FixedLabel MarkedFixed() {
    FixedLabel label;
    label.version = -7;
    label.x = label.y = label.z = -9.5;
    label.text = u"marked";
    // false because the default and the fixture both hold true.
    label.limitDistance = false;
    label.maxDistance = -1;
    label.heightPixels = -1;
    label.factor = -2;
    return label;
}

TEST(FixedLabelRecord, FreshRecordCarriesTheDefaults) {
    // kFixedAB holds these same values apart from its text, so a changed default breaks the
    // encoding test as well.
    const FixedLabel label;
    EXPECT_EQ(label.x, 0.0);
    EXPECT_EQ(label.y, 0.0);
    EXPECT_EQ(label.z, 0.0);
    EXPECT_TRUE(label.text.IsEmpty());
    EXPECT_TRUE(label.limitDistance);
    EXPECT_EQ(label.maxDistance, 300.0);
    EXPECT_FALSE(label.positionFixed);
    EXPECT_EQ(label.heightPixels, 32);
    EXPECT_EQ(label.factor, 1.0);
    EXPECT_EQ(label.version, 20140905);
}

TEST(FixedLabelRecord, DefaultWithTextABEncodesToTheSixtyDocumentedBytes) {
    FixedLabel label;
    label.text = u"AB";
    // Thirty-two bytes of old content: they have to be replaced, as appending would give 92 bytes
    // instead of 60.
    Bytes out = Hex("DEADBEEF DEADBEEF DEADBEEF DEADBEEF DEADBEEF DEADBEEF DEADBEEF DEADBEEF");
    ASSERT_TRUE(label.GetDataIntoBuffer(out));
    EXPECT_EQ(out.size(), 60u);
    EXPECT_EQ(ToHex(out), ToHex(kFixedAB));
}

TEST(FixedLabelRecord, DecodesEveryStoredFieldAndKeepsPositionFixed) {
    FixedLabel label = MarkedFixed();
    // Set against its default of false, so that a decoder resetting the whole record would be
    // noticed.
    label.positionFixed = true;
    ASSERT_TRUE(label.SetDataFromBuffer(kFixedAB));
    EXPECT_EQ(label.version, 20140905);
    EXPECT_EQ(label.x, 0.0);
    EXPECT_EQ(label.y, 0.0);
    EXPECT_EQ(label.z, 0.0);
    EXPECT_TRUE(label.text == CString(u"AB"));
    EXPECT_TRUE(label.limitDistance);
    EXPECT_EQ(label.maxDistance, 300.0);
    EXPECT_EQ(label.heightPixels, 32);
    EXPECT_EQ(label.factor, 1.0);
    EXPECT_TRUE(label.positionFixed);
}

TEST(FixedLabelRecord, EmptyBufferFailsWithTheRecordUntouched) {
    FixedLabel label = MarkedFixed();
    EXPECT_FALSE(label.SetDataFromBuffer({}));
    // version comes first in the buffer and so would be the first field to change.
    EXPECT_EQ(label.version, -7);
    EXPECT_TRUE(label.text == CString(u"marked"));
}

// Cut after n bytes: which stored fields have been decoded (counted in buffer order).
struct CutCase {
    // Runs from 1 to 59: zero bytes is the separate empty case, and 60 is the complete record.
    size_t keep;
    // Counts complete fields. Keeping 30 bytes passes version, x, y and z at offset 28 and ends
    // inside the text's count, so the number is 4.
    int decodedFields;
};

class FixedLabelCut : public testing::TestWithParam<CutCase> {};

TEST_P(FixedLabelCut, FailsLeavingLaterFieldsUnchanged) {
    const CutCase c = GetParam();
    FixedLabel label = MarkedFixed();
    const FixedLabel before = label;
    EXPECT_FALSE(label.SetDataFromBuffer(Prefix(kFixedAB, c.keep)));
    const int n = c.decodedFields;
    // MarkedFixed differs from kFixedAB in each stored field, so a field equals the stored value
    // exactly when it has been decoded. Each line therefore compares two truth values and checks
    // both directions.
    EXPECT_EQ(label.version == 20140905, n >= 1);
    EXPECT_EQ(label.x == 0.0, n >= 2);
    EXPECT_EQ(label.y == 0.0, n >= 3);
    EXPECT_EQ(label.z == 0.0, n >= 4);
    EXPECT_TRUE(label.text == (n >= 5 ? CString(u"AB") : before.text));
    EXPECT_EQ(label.limitDistance, n >= 6 ? true : before.limitDistance);
    // Holds for a cut inside the field too: with 47 bytes kept, the top byte of maxDistance is
    // missing. It is 40 in 300.0 but BF in the old -1, so a partly overwritten value cannot equal
    // 300.0.
    EXPECT_EQ(label.maxDistance == 300.0, n >= 7);
    // Fields the cut did not reach keep their values; the one it cut may be partly overwritten.
    if (c.keep <= 40) {
        EXPECT_EQ(label.maxDistance, before.maxDistance);
    }
    if (c.keep <= 48) {
        EXPECT_EQ(label.heightPixels, before.heightPixels);
    }
    if (c.keep <= 52) {
        EXPECT_EQ(label.factor, before.factor);
    }
}

// Cuts fall both between fields and inside them: 12 is 4 + 8, just after x, while 47 and 59 are
// one byte short of the end of maxDistance and of factor.
INSTANTIATE_TEST_SUITE_P(Cuts, FixedLabelCut,
                         testing::Values(CutCase{1, 0}, CutCase{4, 1}, CutCase{12, 2}, CutCase{28, 4},
                                         CutCase{30, 4},  // inside the text's count
                                         CutCase{38, 4},  // inside the text's units
                                         CutCase{39, 5}, CutCase{40, 6}, CutCase{47, 6}, CutCase{48, 7},
                                         CutCase{52, 8}, CutCase{59, 8}));

TEST(FixedLabelRecord, AnyVersionAndTrailingBytesAreAccepted) {
    Bytes buffer = kFixedAB;
    // The first four bytes become 01 00 00 00, version 1. The layout is read the same way whatever
    // the version says.
    buffer[0] = 1;
    buffer[1] = buffer[2] = buffer[3] = 0;
    buffer.insert(buffer.end(), {0xEE, 0xEE, 0xEE});
    FixedLabel label;
    ASSERT_TRUE(label.SetDataFromBuffer(buffer));
    EXPECT_EQ(label.version, 1);
    EXPECT_EQ(label.factor, 1.0);

    Bytes again;
    ASSERT_TRUE(label.GetDataIntoBuffer(again));
    // The version that was read is written back, not replaced by the default 20140905, while the
    // three bytes after the record are not kept.
    EXPECT_EQ(ToHex(again), ToHex(Prefix(buffer, 60)));
}

TEST(FixedLabelRecord, OlderAnsiTextIsAccepted) {
    // The same record with its text in the ANSI form: flag 0, bytes "BA" and a zero byte.
    const Bytes buffer = Concat({Prefix(kFixedAB, 28), Hex("00 03000000 424100"), Hex("01 0000000000C07240"),
                                 Hex("20000000 000000000000F03F")});
    FixedLabel label;
    // This text takes 8 bytes instead of 11, so the later fields lie three bytes earlier than in
    // kFixedAB. They are found by reading in order, not at fixed offsets.
    ASSERT_TRUE(label.SetDataFromBuffer(buffer));
    EXPECT_TRUE(label.text == CString(u"AB"));
    EXPECT_EQ(label.factor, 1.0);
}

TEST(FixedLabelRecord, RoundTripsEveryValueIncludingSurrogatePairs) {
    FixedLabel label;
    label.x = -1234.5;
    label.y = 1e300;  // the "values differ" marker of multi-label editing
    // 0.1 has no exact binary form; the exact comparison below holds because the eight bytes are
    // stored unchanged.
    label.z = 0.1;
    label.text = u"北\U00020BB7门 Gate";
    label.limitDistance = false;
    label.maxDistance = 12.25;
    label.heightPixels = -3;
    label.factor = 2.5;
    label.version = 77;
    Bytes buffer;
    ASSERT_TRUE(label.GetDataIntoBuffer(buffer));
    // 56 is the record without its text units: 60 minus the four bytes of "AB". The length counts
    // UTF-16 units, 9 here with the surrogate pair as two, which gives 74 bytes.
    EXPECT_EQ(buffer.size(), 56u + 2 * label.text.GetLength());

    // Starts from the defaults, which differ from label in each stored field, so a field that is
    // skipped would show.
    FixedLabel decoded;
    ASSERT_TRUE(decoded.SetDataFromBuffer(buffer));
    EXPECT_TRUE(decoded.text == label.text);
    EXPECT_EQ(decoded.x, label.x);
    EXPECT_EQ(decoded.y, label.y);
    EXPECT_EQ(decoded.z, label.z);
    EXPECT_EQ(decoded.limitDistance, label.limitDistance);
    EXPECT_EQ(decoded.maxDistance, label.maxDistance);
    EXPECT_EQ(decoded.heightPixels, label.heightPixels);
    EXPECT_EQ(decoded.factor, label.factor);
    EXPECT_EQ(decoded.version, label.version);
}

TEST(PicLabelRecord, FreshRecordCarriesTheDefaults) {
    const PicLabel label;
    EXPECT_TRUE(label.text0.IsEmpty());
    EXPECT_TRUE(label.name == CString(u"标识牌"));
    EXPECT_TRUE(label.picture.IsEmpty());
    EXPECT_EQ(label.x, 0.0);
    EXPECT_EQ(label.y, 0.0);
    EXPECT_EQ(label.z, 0.0);
    EXPECT_TRUE(label.lockRatio);
    EXPECT_TRUE(label.limitDistance);
    EXPECT_EQ(label.maxDistance, 300.0);
    EXPECT_TRUE(label.hintText.IsEmpty());
    EXPECT_EQ(label.version, 20140905);
}

TEST(PicLabelRecord, SampleEncodesToTheNinetyDocumentedBytes) {
    Bytes out;
    ASSERT_TRUE(SampleSignboard().GetDataIntoBuffer(out));
    EXPECT_EQ(out.size(), 90u);
    EXPECT_EQ(ToHex(out), ToHex(kSignboard));
}

TEST(PicLabelRecord, DecodingKeepsTheFieldsThatAreNotStored) {
    PicLabel label;
    // name is stored and has to change; text0, lockRatio and itemId are not and have to survive.
    label.name = u"old";
    label.text0 = u"first";
    label.lockRatio = false;
    label.itemId = 7;
    ASSERT_TRUE(label.SetDataFromBuffer(kSignboard));
    EXPECT_FALSE(label.lockRatio);
    EXPECT_EQ(label.itemId, 7);
    EXPECT_TRUE(label.text0 == CString(u"first"));
    EXPECT_TRUE(label.name == CString(u"标识牌"));
    EXPECT_TRUE(label.hintText.IsEmpty());
    EXPECT_TRUE(label.picture == CString(u"a.png"));
    EXPECT_EQ(label.height, 4.0);
    EXPECT_EQ(label.width, 3.0);
    EXPECT_EQ(label.x, 1.0);
    EXPECT_EQ(label.y, 2.0);
    EXPECT_EQ(label.z, 3.0);
    EXPECT_TRUE(label.limitDistance);
    EXPECT_EQ(label.maxDistance, 300.0);
    EXPECT_EQ(label.version, 20140905);
}

TEST(PicLabelRecord, BufferEndingInsideWidthKeepsTheTextsAndHeight) {
    PicLabel label;
    label.name = label.hintText = label.picture = u"x";
    label.height = label.width = label.x = -1;
    label.limitDistance = false;
    label.maxDistance = -1;
    // The terms follow the layout: version 4, name 13, hint 7, picture 17, height 8, then five of
    // the eight bytes of width, 54 in total.
    EXPECT_FALSE(label.SetDataFromBuffer(Prefix(kSignboard, 4 + 13 + 7 + 17 + 8 + 5)));
    EXPECT_TRUE(label.name == CString(u"标识牌"));
    EXPECT_TRUE(label.hintText.IsEmpty());
    EXPECT_TRUE(label.picture == CString(u"a.png"));
    EXPECT_EQ(label.height, 4.0);
    EXPECT_NE(label.width, 3.0);  // partly overwritten at most
    EXPECT_EQ(label.x, -1.0);
    EXPECT_FALSE(label.limitDistance);
    EXPECT_EQ(label.maxDistance, -1.0);
}

TEST(PicLabelRecord, EveryCutFailsAndEmptyIsRefused) {
    PicLabel untouched;
    untouched.name = u"keep";
    EXPECT_FALSE(untouched.SetDataFromBuffer({}));
    EXPECT_TRUE(untouched.name == CString(u"keep"));
    // Tries each length from 1 to 89, so a buffer that ends exactly between two fields has to fail
    // as well: no field at the end is optional.
    for (size_t keep = 1; keep < kSignboard.size(); ++keep) {
        PicLabel label;
        EXPECT_FALSE(label.SetDataFromBuffer(Prefix(kSignboard, keep))) << keep;
    }
}

TEST(PicLabelRecord, RoundTripsTextsWithSurrogatePairs) {
    PicLabel label = SampleSignboard();
    label.name = u"\U0001F6A9旗";
    label.hintText = u"悬停 \U0001F600";
    label.picture = u"图片\\b.png";
    label.limitDistance = false;
    Bytes buffer;
    ASSERT_TRUE(label.GetDataIntoBuffer(buffer));
    // 74 is the sample's 90 bytes less its 16 bytes of text units, three units in the name and
    // five in the picture. The texts here have 3, 5 and 8 units, so the buffer takes 74 + 32 = 106
    // bytes.
    EXPECT_EQ(buffer.size(),
              74u + 2 * (label.name.GetLength() + label.hintText.GetLength() + label.picture.GetLength()));
    PicLabel decoded;
    ASSERT_TRUE(decoded.SetDataFromBuffer(buffer));
    EXPECT_TRUE(decoded.name == label.name);
    EXPECT_TRUE(decoded.hintText == label.hintText);
    EXPECT_TRUE(decoded.picture == label.picture);
    EXPECT_FALSE(decoded.limitDistance);
}

TEST(LabelRecords, CopiesAreDeepAndSelfAssignmentIsHarmless) {
    PicLabel a = SampleSignboard();
    a.hintText = u"hint";
    PicLabel b = a;
    // Changes the copy once by appending and once by assigning, as either could reach text still
    // shared with a.
    b.hintText += u" changed";
    b.picture = u"other.png";
    EXPECT_TRUE(a.hintText == CString(u"hint"));
    EXPECT_TRUE(a.picture == CString(u"a.png"));
    // Going through a reference keeps compilers from warning about a plain a = a.
    PicLabel& alias = a;
    a = alias;
    EXPECT_TRUE(a.picture == CString(u"a.png"));

    FixedLabel f;
    f.text = u"text";
    FixedLabel g;
    g = f;
    // SetAt changes a character in place, so g must have storage of its own by then, even if the
    // assignment shared it.
    g.text.SetAt(0, u'n');
    EXPECT_TRUE(f.text == CString(u"text"));
    FixedLabel& same = f;
    f = same;
    EXPECT_TRUE(f.text == CString(u"text"));
}

}  // namespace
