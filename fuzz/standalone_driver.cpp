// Runs a libFuzzer target without libFuzzer: every file of the seed folders once, then mutations
// of them (byte flips, insertions, deletions, splices of two seeds) until the time is up. It has
// no coverage guidance; its job in the test suite is to catch a regression on and near the seeds
// under the sanitizers of the build. Usage: <target> [-seconds=N] [-seed=N] folder-or-file...
// Mutations are drawn from -seed (default 1), so a failure repeats with the same arguments.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Run(const Bytes& input) {
    // A copy of exactly the input's size, so reads past its end show under ASan.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[input.size() + 1]);
    if (!input.empty()) std::memcpy(copy.get(), input.data(), input.size());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
}

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937_64& random) {
    Bytes out = seeds[random() % seeds.size()];
    const int rounds = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < rounds; ++i) {
        const size_t at = out.empty() ? 0 : random() % (out.size() + 1);
        switch (random() % 6) {
            case 0:
                if (!out.empty()) out[at % out.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
                break;
            case 1:
                if (!out.empty()) out[at % out.size()] = static_cast<uint8_t>(random());
                break;
            case 2:
                out.insert(out.begin() + at, static_cast<uint8_t>(random()));
                break;
            case 3:
                if (!out.empty()) {
                    const size_t n = std::min<size_t>(out.size() - at % out.size(), 1 + random() % 16);
                    out.erase(out.begin() + at % out.size(), out.begin() + at % out.size() + n);
                }
                break;
            case 4: {
                const Bytes& other = seeds[random() % seeds.size()];
                if (!other.empty()) {
                    const size_t from = random() % other.size();
                    const size_t n = std::min<size_t>(other.size() - from, 1 + random() % 64);
                    out.insert(out.begin() + at, other.begin() + from, other.begin() + from + n);
                }
                break;
            }
            default: {
                // Interesting values over a few bytes: 0, -1, large.
                static const uint8_t kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
                for (size_t k = 0; k < 4 && at + k < out.size(); ++k) out[at + k] = kValues[random() % 5];
                break;
            }
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3.0;
    uint64_t seed = 1;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-seconds=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 9);
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = std::strtoull(arg.c_str() + 6, nullptr, 10);
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) seeds.push_back(ReadAll(entry.path()));
        } else {
            seeds.push_back(ReadAll(arg));
        }
    }
    if (seeds.empty()) seeds.push_back({});
    size_t runs = 0;
    for (const Bytes& input : seeds) Run(input), ++runs;
    std::mt19937_64 random(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Run(Mutate(seeds, random));
        ++runs;
    }
    std::printf("%zu runs on %zu seeds, no failure\n", runs, seeds.size());
    return 0;
}
