#include "plugin/records/data_block_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/environment.h"

static_assert(sizeof(float) == 4 && sizeof(double) == 8 && sizeof(bool) == 1, "wire widths");
static_assert(std::endian::native == std::endian::little,
              "the stored formats are little-endian and are written from the values' own bytes");

uint64_t CDataBlockFile::Rewind() {
    return Seek(0, begin);
}

uint64_t CDataBlockFile::GetDataLength() {
    return GetLength();
}

bool CDataBlockFile::WriteBlock(const void* data, uint32_t count) {
    try {
        Write(data, count);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// Typed writes let a memory exception through, so they call Write directly.
bool CDataBlockFile::WriteValue(int32_t value) {
    Write(&value, sizeof value);
    return true;
}
bool CDataBlockFile::WriteValue(DataLong value) {
    Write(&value, sizeof value);
    return true;
}
bool CDataBlockFile::WriteValue(int64_t value) {
    Write(&value, sizeof value);
    return true;
}
bool CDataBlockFile::WriteValue(uint32_t value) {
    Write(&value, sizeof value);
    return true;
}
bool CDataBlockFile::WriteValue(float value) {
    Write(&value, sizeof value);
    return true;
}
bool CDataBlockFile::WriteValue(double value) {
    Write(&value, sizeof value);
    return true;
}
bool CDataBlockFile::WriteValue(bool value) {
    const unsigned char byte = value ? 1 : 0;
    Write(&byte, 1);
    return true;
}
bool CDataBlockFile::WriteValue(DataInt value) {
    Write(&value, sizeof value);
    return true;
}

bool CDataBlockFile::WriteValue(const CString& value) {
    const std::u16string_view text = value.View();
    const uint64_t byteCount = 2 * static_cast<uint64_t>(text.size()) + 2;
    if (byteCount > std::numeric_limits<uint32_t>::max()) throw CMemoryException();

    // Flag, count, the code units last first, terminator: built once and written in one piece.
    std::u16string reversed(text.rbegin(), text.rend());
    reversed.push_back(u'\0');
    Write(&kTextUtf16, 1);
    WriteValue(static_cast<uint32_t>(byteCount));
    Write(reversed.data(), static_cast<uint32_t>(byteCount));
    return true;
}

bool CDataBlockFile::ReadBlock(void* data, uint32_t count) {
    try {
        return Read(data, count) == count;
    } catch (const CException&) {
        return false;
    }
}

bool CDataBlockFile::ReadValue(int32_t& value) {
    return ReadBlock(&value, sizeof value);
}
bool CDataBlockFile::ReadValue(DataLong& value) {
    return ReadBlock(&value, sizeof value);
}
bool CDataBlockFile::ReadValue(int64_t& value) {
    return ReadBlock(&value, sizeof value);
}
bool CDataBlockFile::ReadValue(uint32_t& value) {
    return ReadBlock(&value, sizeof value);
}
bool CDataBlockFile::ReadValue(float& value) {
    return ReadBlock(&value, sizeof value);
}
bool CDataBlockFile::ReadValue(double& value) {
    return ReadBlock(&value, sizeof value);
}
bool CDataBlockFile::ReadValue(DataInt& value) {
    return ReadBlock(&value, sizeof value);
}

bool CDataBlockFile::ReadValue(bool& value) {
    // Read through a byte: a stored 2 must not become an invalid bool.
    unsigned char byte = 0;
    if (!ReadBlock(&byte, 1)) return false;
    value = byte != 0;
    return true;
}

bool CDataBlockFile::ReadValue(CString& value) {
    unsigned char flag = 0;
    if (!ReadBlock(&flag, 1)) return false;
    uint32_t byteCount = 0;
    if (!ReadValue(byteCount)) return false;

    // Documents come from anywhere: a count beyond the data fails before it is allocated.
    const uint64_t position = GetPosition();
    const uint64_t remaining = position < GetLength() ? GetLength() - position : 0;
    if (byteCount > remaining) return false;

    // The bytes are read in place; the file holds them already.
    const auto* bytes = Data() + position;
    if (Seek(byteCount, current) != position + byteCount) return false;
    DecodeText(flag, bytes, byteCount, value);
    return true;
}

namespace {

// A record decoded into the same object again often holds the same text (a hint, a picture name)
// while the records made from it share that text: keeping it then saves a new block.
void AssignText(CString& value, std::u16string_view text) {
    if (!SameText(value.View(), text)) value = text;
}

}  // namespace

void CDataBlockFile::DecodeText(unsigned char flag, const unsigned char* bytes, uint32_t byteCount,
                                CString& value) {
    if (flag == kTextUtf16) {
        // Label texts are short: they are put together on the stack, and only the result is
        // allocated: the units before the first zero, last first, straight from the bytes.
        constexpr size_t kShortUnits = 64;
        const size_t units = byteCount / 2;
        size_t length = 0;
        for (char16_t unit; length < units; ++length) {
            std::memcpy(&unit, bytes + 2 * length, sizeof unit);
            if (unit == u'\0') break;
        }
        char16_t shortText[kShortUnits];
        std::u16string longText;
        char16_t* text = shortText;
        if (length > kShortUnits) {
            longText.resize(length);
            text = longText.data();
        }
        for (size_t i = 0; i < length; ++i)
            std::memcpy(text + (length - 1 - i), bytes + 2 * i, sizeof(char16_t));
        AssignText(value, std::u16string_view(text, length));
        return;
    }
    std::u16string text;
    const std::string_view raw(reinterpret_cast<const char*>(bytes), byteCount);
    const std::string_view ansi = raw.substr(0, std::min(raw.find('\0'), raw.size()));
    if (!AnsiToUtf16(ansi, text)) text.clear();
    std::reverse(text.begin(), text.end());
    AssignText(value, text);
}
