#pragma once
// What the player would hear, as OpenAL Soft's wave writer records it: WaveRecording points the
// library at a wave file of its own (call it before any sound device opens; the file is whole
// once the device closes), and ReadWave gives its samples back mixed to mono, averaged down by
// `decimate`. Loudness() is the root mean square of a stretch.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace skid {

constexpr int kWaveFileRate = 44100;

class WaveRecording {
public:
    explicit WaveRecording(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / ("skidline-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        std::ofstream conf(dir_ / "alsoft.conf");
        conf << "[general]\ndrivers=wave\nchannels=stereo\nfrequency=" << kWaveFileRate
             << "\nsample-type=int16\n[wave]\nfile=" << file().string() << "\n";
        conf.close();
        ::setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveRecording() { std::filesystem::remove_all(dir_); }
    std::filesystem::path file() const { return dir_ / "out.wav"; }

private:
    std::filesystem::path dir_;
};

// 16-bit stereo samples of the file's data chunk, each `decimate` of them averaged into one.
inline std::vector<float> ReadWave(const std::filesystem::path& file, int decimate) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto byte = [&](std::size_t j) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[j])); };
    std::vector<float> mono;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
        if (std::string(&bytes[at], 4) != "data") {
            at += 8 + size;
            continue;
        }
        const std::size_t end = std::min(bytes.size(), at + 8 + (size ? size : bytes.size()));
        auto sample = [&](std::size_t j) { return static_cast<std::int16_t>(byte(j) | byte(j + 1) << 8); };
        for (std::size_t i = at + 8; i + 4 * decimate <= end; i += 4 * decimate) {
            float sum = 0;
            for (int k = 0; k < decimate; ++k) sum += sample(i + 4 * k) + sample(i + 4 * k + 2);
            mono.push_back(sum / (65536.0f * decimate));
        }
        break;
    }
    return mono;
}

// Root mean square of the samples from `from` for `seconds`, at `rate` samples a second.
inline float Loudness(const std::vector<float>& s, int rate, double from, double seconds) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * rate);
    const auto b = std::min(s.size(), a + static_cast<std::size_t>(seconds * rate));
    if (b <= a) return 0;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += s[i] * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(b - a)));
}

}  // namespace skid
