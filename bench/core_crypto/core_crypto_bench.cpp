// Speed and memory of the video cipher, each against its anchor measured in the same run:
//   XorWithKeystream over a buffer        vs  memcpy of the same buffer         (>= 0.8x)
//   EncryptVideoFile of a 512 MiB file    vs  cp of the same file               (>= 0.8x)
//   peak resident memory of encryption and of decryption  <= 1.2x the file size
// Usage: core_crypto_bench [--folder DIR] [--size-mib N]   (exit status 1 when a target is missed)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/current_video.h"
#include "core/fixed_key.h"
#include "core/keystream.h"
#include "core/video_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::u16string_view kPassword = u"bench password";
constexpr int kRounds = 3;
constexpr int kFileRounds = 6;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

struct ChildRun {
    double seconds;
    long peakKib;  // peak resident memory of the child
};

// Runs a program and waits for it; its peak resident memory comes from the kernel's accounting.
ChildRun RunChild(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& arg : command) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double seconds = Seconds(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(2);
    }
    return {seconds, usage.ru_maxrss};
}

class SilentSink final : public qvplayer::ProgressSink {
public:
    void Progress(double value, std::string_view text) override {
        // Keep the reports from being optimised away.
        sum_ += value + static_cast<double>(text.size());
    }
    [[nodiscard]] double sum() const { return sum_; }

private:
    double sum_ = 0;
};

// The child side: one encryption or decryption in a fresh process, so its peak memory is its own.
int ChildMain(std::string_view what, const fs::path& file) {
    SilentSink sink;
    if (what == "encrypt") {
        const auto result = qvplayer::EncryptVideoFile(file, kPassword, kPassword,
                                                       qvplayer::kDefaultFixedKey, sink);
        return result.outcome == qvplayer::EncryptOutcome::Encrypted ? 0 : 1;
    }
    qvplayer::CurrentVideo current;
    const auto outcome =
        qvplayer::DecryptVideoFile(file, kPassword, qvplayer::kDefaultFixedKey, sink, current);
    return outcome == qvplayer::DecryptOutcome::Decrypted && current.Snapshot()->size() > 0 ? 0 : 1;
}

bool Report(const char* what, double ratio, double target, bool atLeast) {
    const bool met = atLeast ? ratio >= target : ratio <= target;
    std::printf("%-48s %6.2fx   (target %s %.1fx)  %s\n", what, ratio,
                atLeast ? ">=" : "<=", target, met ? "ok" : "MISSED");
    return met;
}

bool BenchXor(std::size_t size) {
    std::vector<std::uint8_t> source(size);
    std::vector<std::uint8_t> target(size);
    std::mt19937_64 random(1);
    for (auto& byte : source) {
        byte = static_cast<std::uint8_t>(random());
    }
    std::memset(target.data(), 0, size);  // both buffers resident before timing
    const qvplayer::Keystream keystream =
        qvplayer::BuildKeystream(kPassword, qvplayer::kDefaultFixedKey);
    SilentSink sink;
    double bestCopy = 1e9;
    double bestXor = 1e9;
    for (int round = 0; round < 2 * kRounds; ++round) {
        auto start = Clock::now();
        std::memcpy(target.data(), source.data(), size);
        bestCopy = std::min(bestCopy, Seconds(Clock::now() - start));
        start = Clock::now();
        qvplayer::XorWithKeystream(source, keystream, sink);
        bestXor = std::min(bestXor, Seconds(Clock::now() - start));
    }
    const double mib = static_cast<double>(size) / (1 << 20);
    std::printf("memcpy %.0f MiB: %.1f ms (%.0f MiB/s); XorWithKeystream: %.1f ms (%.0f MiB/s)\n",
                mib, bestCopy * 1e3, mib / bestCopy, bestXor * 1e3, mib / bestXor);
    return Report("XorWithKeystream throughput / memcpy", bestCopy / bestXor, 0.8, true);
}

void MakeFile(const fs::path& path, std::size_t size) {
    std::vector<std::uint8_t> chunk(1 << 20);
    std::mt19937_64 random(2);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (std::size_t done = 0; done < size; done += chunk.size()) {
        for (auto& byte : chunk) {
            byte = static_cast<std::uint8_t>(random());
        }
        std::fwrite(chunk.data(), 1, std::min(chunk.size(), size - done), file);
    }
    std::fclose(file);
}

bool BenchFiles(const fs::path& self, const fs::path& folder, std::size_t size) {
    const fs::path source = folder / "bench.mp4";
    const fs::path copy = folder / "bench-copy.mp4";
    const fs::path encrypted = qvplayer::EncryptedFileName(source);
    MakeFile(source, size);
    double bestCopy = 1e9;
    double bestEncrypt = 1e9;
    long encryptKib = 0;
    // Best of several rounds, the two taking turns at going first: on a busy machine single runs
    // vary a lot, and the one that runs second also meets the first one's write-back.
    for (int round = 0; round < kFileRounds; ++round) {
        fs::remove(copy);
        fs::remove(encrypted);
        const auto copyOnce = [&] {
            bestCopy = std::min(bestCopy, RunChild({"/bin/cp", source, copy}).seconds);
        };
        const auto encryptOnce = [&] {
            const ChildRun run = RunChild({self, "--child", "encrypt", source});
            bestEncrypt = std::min(bestEncrypt, run.seconds);
            encryptKib = std::max(encryptKib, run.peakKib);
        };
        if (round % 2 == 0) {
            copyOnce();
            encryptOnce();
        } else {
            encryptOnce();
            copyOnce();
        }
    }
    fs::remove(copy);
    // Replacing an existing file waits for the new one to reach the disk: shown, not compared.
    const double replace = RunChild({self, "--child", "encrypt", source}).seconds;
    const ChildRun decrypt = RunChild({self, "--child", "decrypt", encrypted});
    fs::remove(source);
    fs::remove(encrypted);

    const double mib = static_cast<double>(size) / (1 << 20);
    std::printf(
        "%.0f MiB file: cp %.0f ms; encryption %.0f ms (replacing an existing file %.0f ms); "
        "decryption %.0f ms\n",
        mib, bestCopy * 1e3, bestEncrypt * 1e3, replace * 1e3, decrypt.seconds * 1e3);
    std::printf("peak resident memory: encryption %.0f MiB, decryption %.0f MiB\n",
                static_cast<double>(encryptKib) / 1024,
                static_cast<double>(decrypt.peakKib) / 1024);
    bool met = Report("encryption speed / cp", bestCopy / bestEncrypt, 0.8, true);
    met &= Report("encryption peak memory / file size",
                  static_cast<double>(encryptKib) * 1024 / static_cast<double>(size), 1.2, false);
    met &=
        Report("decryption peak memory / file size",
               static_cast<double>(decrypt.peakKib) * 1024 / static_cast<double>(size), 1.2, false);
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--child") {
        return ChildMain(args[1], args[2]);
    }
    fs::path folder = fs::temp_directory_path();
    std::size_t sizeMib = 512;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--folder") {
            folder = args[i + 1];
        } else if (args[i] == "--size-mib") {
            sizeMib = std::stoul(std::string(args[i + 1]));
        }
    }
    const fs::path work = folder / ("core-crypto-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    // The file runs come first: a child's peak memory as the kernel counts it starts from what
    // this process held when it started the child.
    bool met = BenchFiles(self, work, sizeMib << 20U);
    met &= BenchXor(256U << 20U);
    fs::remove_all(work);
    return met ? 0 : 1;
}
