// Drives a libFuzzer entry point without libFuzzer: every file named on the command line
// (or found in a named folder) is fed as is, then in a bounded number of deterministic
// mutations (bit flips, byte overwrites, truncations, splices). A crash or sanitizer
// report fails the test; the run is reproducible because the generator is seeded.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run(const std::vector<uint8_t>& input)
{
    // Copy into an exact-size heap block so reads past the end are caught by ASan.
    std::vector<uint8_t> exact(input);
    LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
}

std::vector<uint8_t> mutate(const std::vector<uint8_t>& seed, std::mt19937& rng)
{
    std::vector<uint8_t> out(seed);
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        const unsigned kind = rng() % 6;
        if (out.empty()) {
            out.push_back(static_cast<uint8_t>(rng()));
            continue;
        }
        const size_t pos = rng() % out.size();
        switch (kind) {
        case 0: out[pos] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        case 1: out[pos] = static_cast<uint8_t>(rng()); break;
        case 2: out[pos] = (rng() & 1) ? 0xFF : 0x00; break;
        case 3: out.resize(pos); break;
        case 4: {
            // A large or boundary value in a 32-bit field.
            static const uint32_t interesting[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
            const uint32_t v = interesting[rng() % std::size(interesting)];
            for (size_t i = 0; i < 4 && pos + i < out.size(); ++i)
                out[pos + i] = static_cast<uint8_t>(v >> (8 * i));
            break;
        }
        default: {
            const size_t from = rng() % out.size();
            const size_t len = std::min<size_t>(rng() % 64, out.size() - std::max(from, pos));
            std::memmove(out.data() + pos, out.data() + from, len);
            break;
        }
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    int mutations = 0;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
            mutations = std::atoi(argv[++i]);
            continue;
        }
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& entry : std::filesystem::directory_iterator(p))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (std::filesystem::exists(p)) {
            inputs.push_back(p);
        }
    }
    std::sort(inputs.begin(), inputs.end());

    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back({});
    for (const auto& p : inputs)
        seeds.push_back(readFile(p));

    std::mt19937 rng(12345);
    size_t runs = 0;
    for (const auto& seed : seeds) {
        run(seed);
        ++runs;
        for (int m = 0; m < mutations; ++m) {
            run(mutate(seed, rng));
            ++runs;
        }
    }
    std::printf("replayed %zu inputs from %zu seeds\n", runs, seeds.size());
    return 0;
}
