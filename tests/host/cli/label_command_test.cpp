// korax-host label encode|decode: stored buffers byte for byte, and one clear line for bad input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host_runner.h"

namespace korax::test {
namespace {

using Json = nlohmann::json;

// The default fixed label with text "AB": version, three zero doubles, the text, limit on,
// 300.0, 32 pixels, factor 1.0.
const std::string kFixedAB =
    "69533301"
    "0000000000000000"
    "0000000000000000"
    "0000000000000000"
    "0106000000420041000000"
    "01"
    "0000000000c07240"
    "20000000"
    "000000000000f03f";

// Signboard "标识牌", no hint, picture "a.png", 4 x 3 m at (1, 2, 3), limit on at 300 m.
const std::string kSignboardRecord =
    R"({"name":"标识牌","picture":"a.png","height":4,"width":3,"x":1,"y":2,"z":3})";
// A text is a 01 byte, a four-byte length, low byte first, then its UTF-16 units from last to
// first and a zero unit. "a.png" has five units and the zero, so its length is 12 (0c) and it
// reads g, n, p, ., a. The empty hint is just the zero unit, length 2. Height comes before width,
// and both before the position.
const std::string kSignboardHex =
    "69533301"
    "01080000004c72c68b07680000"
    "01020000000000"
    "010c00000067006e0070002e0061000000"
    "0000000000001040"
    "0000000000000840"
    "000000000000f03f"
    "0000000000000040"
    "0000000000000840"
    "01"
    "0000000000c07240";

// Compares whole buffers, so a change in field order, width, byte order or default shows up here
// even when encode and decode still agree with each other.
TEST(LabelEncode, WritesTheStoredBytes) {
    struct Case {
        const char* kind;
        std::string json;
        std::string hex;
    };
    // The third record gives every field a value unlike its default. Its empty text still takes 7
    // bytes, the limit becomes 00, and -1 pixels becomes ffffffff.
    const Case cases[] = {
        {"fixed", R"({"text":"AB"})", kFixedAB},
        {"signboard", kSignboardRecord, kSignboardHex},
        // Every stored field given, none left to its default.
        {"fixed",
         R"({"x":1,"y":2,"z":3,"text":"","limitDistance":false,"maxDistance":0.5,"heightPixels":-1,"factor":0,"version":1})",
         "01000000000000000000f03f000000000000004000000000000008400102000000000000000000000000e03fffffffff"
         "0000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        HostRun run = RunHost({"label", "encode", c.kind, c.json});
        EXPECT_EQ(run.status, 0) << run.err;
        // The hexadecimal digits must be lower case and followed by exactly one newline.
        EXPECT_EQ(run.out, c.hex + "\n");
        EXPECT_EQ(run.err, "");
    }
    // Guards the constants themselves, at two digits per byte. Fixed: 4 for the version, 24 for
    // the position, 11 for the text, then 1 + 8 + 4 + 8, which makes 60. The cut positions tested
    // further down rely on these offsets.
    EXPECT_EQ(kFixedAB.size(), 2u * 60);
    EXPECT_EQ(kSignboardHex.size(), 2u * 90);
}

TEST(LabelDecode, ReadsTheStoredBytesIntoNamedFields) {
    HostRun fixed = RunHost({"label", "decode", "fixed", kFixedAB});
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    // Compared as parsed JSON, so key order and spacing in the output are free, but an extra or
    // absent field fails.
    EXPECT_EQ(Json::parse(fixed.out),
              Json::parse(R"({"x":0.0,"y":0.0,"z":0.0,"text":"AB","limitDistance":true,
        "maxDistance":300.0,"heightPixels":32,"factor":1.0,"version":20140905})"));

    // Upper-case digits are accepted, and bytes after the last field are ignored.
    std::string upper = kSignboardHex;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The added "ffff" is two whole bytes, which keeps the digit count even.
    HostRun signboard = RunHost({"label", "decode", "signboard", upper + "ffff"});
    ASSERT_EQ(signboard.status, 0) << signboard.err;
    Json expected = Json::parse(kSignboardRecord);
    // The record leaves these fields out, yet decode names every stored field, so the values that
    // encode filled in are added before comparing.
    expected.update(
        Json{{"hintText", ""}, {"limitDistance", true}, {"maxDistance", 300.0}, {"version", 20140905}});
    EXPECT_EQ(Json::parse(signboard.out), expected);
}

// Covers values for which no bytes are written down here: negative and very large numbers, mixed
// scripts, and the words that stand for non-finite doubles.
TEST(LabelRoundTrip, DecodeGivesBackWhatEncodeTook) {
    struct Case {
        const char* kind;
        const char* json;
    };
    const Case cases[] = {
        {"fixed",
         R"({"text":"北门 东侧入口","x":-12.25,"y":1e300,"z":0.125,"heightPixels":48,"maxDistance":1500})"},
        // A character outside the BMP: its surrogate halves are stored swapped and read back.
        {"fixed", R"({"text":"𠀋 Gate 7","limitDistance":false})"},
        // Non-finite doubles travel as words, since JSON has no such numbers.
        {"fixed", R"({"text":"x","x":"NaN","y":"Infinity","z":"-Infinity"})"},
        {"signboard", R"({"name":"咖啡馆","picture":"cafe.png","hintText":"营业 7:00-22:00","height":2.5,
                         "width":3.75,"x":100,"y":-40,"z":12,"limitDistance":false,"maxDistance":80,"version":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        HostRun encoded = RunHost({"label", "encode", c.kind, c.json});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        // Without this check, size() - 1 below would wrap around on an empty output.
        ASSERT_FALSE(encoded.out.empty());
        // Drops the newline that encode prints, since decode takes digits only.
        std::string hex = encoded.out.substr(0, encoded.out.size() - 1);
        HostRun decoded = RunHost({"label", "decode", c.kind, hex});
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        Json got = Json::parse(decoded.out);
        const Json given = Json::parse(c.json);
        // Only the given fields are compared, because decode also returns the defaults. A field
        // that is absent makes at() throw, which fails the test too.
        for (auto& [key, value] : given.items()) EXPECT_EQ(got.at(key), value) << key;
    }
}

TEST(LabelDecode, CutBufferNamesTheFieldWhereTheDataEnded) {
    struct Case {
        const char* kind;
        std::string hex;
        size_t keepBytes;
        const char* field;
    };
    // Offsets follow the layouts above. In the fixed buffer the text starts at byte 28, its count
    // fills 29 to 32 and its units 33 to 38. A cut to 39 bytes therefore ends exactly before the
    // limit flag, and one to 47 leaves the maximum distance a byte short. In the signboard buffer
    // the width fills bytes 49 to 56, so 52 cuts into it.
    const Case cases[] = {
        {"fixed", kFixedAB, 2, "'version'"},
        {"fixed", kFixedAB, 30, "'text'"},  // inside the text's count
        {"fixed", kFixedAB, 36, "'text'"},  // inside the code units
        {"fixed", kFixedAB, 39, "'limitDistance'"},
        {"fixed", kFixedAB, 47, "'maxDistance'"},
        {"fixed", kFixedAB, 59, "'factor'"},
        {"signboard", kSignboardHex, 10, "'name'"},
        {"signboard", kSignboardHex, 52, "'width'"},
        {"signboard", kSignboardHex, 89, "'maxDistance'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " cut to " + std::to_string(c.keepBytes));
        // Two digits make one byte, so the cut text never has an odd number of digits and the
        // error has to come from the missing field.
        HostRun run = RunHost({"label", "decode", c.kind, c.hex.substr(0, 2 * c.keepBytes)});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.ErrLines(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.field), std::string::npos) << run.err;
    }
    // No bytes at all is a case of its own: the message speaks of an empty buffer instead of
    // naming the first field.
    HostRun empty = RunHost({"label", "decode", "fixed", ""});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.ErrLines(), 1u);
    EXPECT_NE(empty.err.find("empty"), std::string::npos) << empty.err;
}

TEST(LabelCommand, BadInputGivesOneLineAndFailure) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Some inputs sit right at a limit: 2147483648 is one more than a signed 32-bit integer holds.
    // "69 53 33 01" has 11 characters, so the complaint about its characters must win over the one
    // about an odd count. "0x695333" has an even 8, which leaves only the "x" to object to.
    const Case cases[] = {
        {{"encode", "fixed", R"({"text":"AB")"}, "malformed record JSON"},
        {{"encode", "fixed", ""}, "malformed record JSON"},
        {{"encode", "fixed", R"({"text":"AB"} trailing)"}, "malformed record JSON"},
        {{"encode", "fixed", R"(["text"])"}, "JSON object"},
        {{"encode", "fixed", R"({"txt":"AB"})"}, "unknown field 'txt'"},
        // Fields that a buffer does not store are not offered.
        {{"encode", "fixed", R"({"positionFixed":true})"}, "unknown field 'positionFixed'"},
        {{"encode", "signboard", R"({"lockRatio":false})"}, "unknown field 'lockRatio'"},
        {{"encode", "signboard", R"({"text":"AB"})"}, "unknown field 'text'"},
        {{"encode", "fixed", R"({"text":5})"}, "field 'text'"},
        {{"encode", "fixed", R"({"x":"1"})"}, "field 'x'"},
        {{"encode", "fixed", R"({"limitDistance":1})"}, "field 'limitDistance'"},
        {{"encode", "fixed", R"({"heightPixels":32.5})"}, "field 'heightPixels'"},
        {{"encode", "fixed", R"({"version":2147483648})"}, "field 'version'"},
        {{"encode", "signboard", R"({"height":null})"}, "field 'height'"},
        // A stored text ends at its first zero unit, so it could not come back whole.
        {{"encode", "fixed", R"({"text":"A\u0000B"})"}, "field 'text'"},
        {{"decode", "fixed", kFixedAB.substr(1)}, "odd number"},
        {{"decode", "fixed", "69 53 33 01"}, "malformed hexadecimal"},
        {{"decode", "fixed", "0x695333"}, "malformed hexadecimal"},
        {{"decode", "signboard", "6953330g"}, "malformed hexadecimal"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"label"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        HostRun run = RunHost(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.ErrLines(), 1u) << run.err;
        // rfind with start 0 can match only at the very beginning, so this checks the prefix
        // without searching the rest.
        EXPECT_EQ(run.err.rfind("korax-host: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// Wrong usage is held to less than bad data: any nonzero status and any text on stderr will do,
// however many lines. The last case runs the host with no arguments.
TEST(LabelCommand, UsageErrorsFailWithoutOutput) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"label", "encode", "tree", "{}"}, {"label", "encode", "fixed"}, {"label"}, {}}) {
        HostRun run = RunHost(args);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

}  // namespace
}  // namespace korax::test
