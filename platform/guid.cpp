#include "platform/guid.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

void GenerateRandomBytes(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    size_t filled = 0;
    while (filled < size) {
        ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (filled == size) return;
    // Kernels without getrandom: the device still is the kernel's pool.
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        while (filled < size) {
            ssize_t got = read(fd, bytes + filled, size - filled);
            if (got > 0) {
                filled += static_cast<size_t>(got);
            } else if (!(got < 0 && errno == EINTR)) {
                break;
            }
        }
        close(fd);
    }
    if (filled == size) return;
    std::random_device device;
    for (; filled < size; ++filled) bytes[filled] = static_cast<unsigned char>(device());
}

namespace {

// GUIDs are cut from a block of kernel randomness fetched 256 at a time, so a reload that names
// thousands of objects asks the kernel a few dozen times rather than once per object. A forked
// child drops the block it inherited: parent and child must never hand out the same GUID.
struct GuidPool {
    static constexpr size_t kBytes = 4096;
    unsigned char bytes[kBytes];
    size_t used = kBytes;

    GuidPool() {
        pthread_atfork(nullptr, nullptr, [] { Get().used = kBytes; });
    }

    static GuidPool& Get() {
        static thread_local GuidPool pool;
        return pool;
    }

    void Take(GUID& guid) {
        if (used + sizeof guid > kBytes) {
            GenerateRandomBytes(bytes, kBytes);
            used = 0;
        }
        std::memcpy(&guid, bytes + used, sizeof guid);
        std::memset(bytes + used, 0, sizeof guid);  // handed out once
        used += sizeof guid;
    }
};

}  // namespace

GUID NewGuid() {
    GUID guid;
    GuidPool::Get().Take(guid);
    guid.Data3 = static_cast<uint16_t>((guid.Data3 & 0x0FFF) | 0x4000);   // version 4
    guid.Data4[0] = static_cast<uint8_t>((guid.Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid;
}

CString GuidToString(const GUID& guid) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    char16_t text[39];
    size_t pos = 0;
    auto put = [&](uint64_t value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text[pos++] = kHex[(value >> shift) & 0xF];
    };
    text[pos++] = u'{';
    put(guid.Data1, 8);
    text[pos++] = u'-';
    put(guid.Data2, 4);
    text[pos++] = u'-';
    put(guid.Data3, 4);
    text[pos++] = u'-';
    put(guid.Data4[0], 2);
    put(guid.Data4[1], 2);
    text[pos++] = u'-';
    for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
    text[pos++] = u'}';
    return CString(text, static_cast<int>(pos));
}

namespace {

int HexValue(char16_t ch) {
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false on any other character.
bool ReadHex(std::u16string_view text, size_t pos, int digits, uint64_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int v = HexValue(text[pos + static_cast<size_t>(i)]);
        if (v < 0) return false;
        value = (value << 4) | static_cast<uint64_t>(v);
    }
    return true;
}

}  // namespace

bool GuidFromString(std::u16string_view text, GUID& out) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}') return false;
    if (text[9] != u'-' || text[14] != u'-' || text[19] != u'-' || text[24] != u'-') return false;
    GUID guid;
    uint64_t v;
    if (!ReadHex(text, 1, 8, v)) return false;
    guid.Data1 = static_cast<uint32_t>(v);
    if (!ReadHex(text, 10, 4, v)) return false;
    guid.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 15, 4, v)) return false;
    guid.Data3 = static_cast<uint16_t>(v);
    static const size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kByteAt[i], 2, v)) return false;
        guid.Data4[i] = static_cast<uint8_t>(v);
    }
    out = guid;
    return true;
}
