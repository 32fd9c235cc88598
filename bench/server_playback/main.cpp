// Serving speed and memory of the playback server.
//
// 1. /player of a 256 MiB video to one loopback client, against Debian's nginx serving the same
//    bytes from a file (sendfile) in the same run: goal at least 0.8x nginx's throughput.
// 2. 64 concurrent clients fetching /player: the process's resident memory must not grow with the
//    number of clients (every reply streams from the one shared buffer).

#include "core/current_video.h"
#include "loopback.h"
#include "nginx_anchor.h"
#include "server/playback_server.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kVideoSize = 256ULL << 20;
constexpr int kRounds = 5;
constexpr int kConcurrentClients = 64;

// Fetches `path` and counts the body bytes through a small fixed buffer; returns the body size.
std::uint64_t Download(std::uint16_t port, const char* path) {
    const auto socket = qvplayer::testing::ConnectLoopback(port);
    const int fd = socket.fd();
    socket.SendAll(std::string("GET ") + path +
                   " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    std::vector<char> buffer(256 << 10);
    std::string head;
    std::uint64_t body = 0;
    for (;;) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            break;
        }
        if (head.find("\r\n\r\n") == std::string::npos) {
            head.append(buffer.data(), static_cast<std::size_t>(got));
            const auto end = head.find("\r\n\r\n");
            if (end != std::string::npos) {
                body += head.size() - end - 4;
                head.resize(end + 4);
            }
        } else {
            body += static_cast<std::uint64_t>(got);
        }
    }
    return body;
}

// MiB/s of the best of `kRounds` downloads.
double Throughput(std::uint16_t port, const char* path) {
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        const auto bytes = Download(port, path);
        const std::chrono::duration<double> took = Clock::now() - start;
        if (bytes != kVideoSize) {
            std::fprintf(stderr, "short reply: %llu bytes\n",
                         static_cast<unsigned long long>(bytes));
            return 0;
        }
        best = std::max(best, static_cast<double>(bytes) / (1 << 20) / took.count());
    }
    return best;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Peak resident memory while `clients` fetch the video at once.
long PeakResidentWith(int clients, std::uint16_t port) {
    std::atomic<bool> done = false;
    long peak = ResidentKiB();
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak, ResidentKiB());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::thread> threads;
    std::atomic<int> complete = 0;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            if (Download(port, "/player") == kVideoSize) {
                ++complete;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    done = true;
    sampler.join();
    if (complete != clients) {
        std::fprintf(stderr, "%d of %d clients got the whole video\n", complete.load(), clients);
        return -1;
    }
    return peak;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/qv-bench-XXXXXX";
    const std::filesystem::path work = ::mkdtemp(pattern);
    std::filesystem::create_directories(work / "www");

    auto buffer = std::make_unique<qvplayer::VideoBuffer>(kVideoSize);
    for (std::uint64_t i = 0; i < kVideoSize; i += 4096) {
        std::memset(buffer->data() + i, static_cast<int>((i / 4096) & 0xFF), 4096);
    }
    std::ofstream(work / "www" / "player", std::ios::binary)
        .write(reinterpret_cast<const char*>(buffer->data()),
               static_cast<std::streamsize>(kVideoSize));

    qvplayer::CurrentVideo video;
    video.Replace(std::move(buffer));
    qvplayer::server::PlaybackServer server(video, work);
    const auto port = server.Start(0);

    int failures = 0;
    {
        const bench::NginxAnchor nginx(work, work / "www");
        Download(nginx.port(), "/player");  // the file into the page cache
        Download(port, "/player");
        // Interleaved so both see the same machine load.
        double ours = 0;
        double anchor = 0;
        for (int pass = 0; pass < 2; ++pass) {
            ours = std::max(ours, Throughput(port, "/player"));
            anchor = std::max(anchor, Throughput(nginx.port(), "/player"));
        }
        const double ratio = anchor > 0 ? ours / anchor : 0;
        std::printf(
            "/player, 256 MiB: playback server %.0f MiB/s, nginx %.0f MiB/s, ratio %.2f "
            "(goal >= 0.80) %s\n",
            ours, anchor, ratio, ratio >= 0.8 ? "PASS" : "FAIL");
        failures += ratio >= 0.8 ? 0 : 1;
    }

    const long idle = ResidentKiB();
    const long one = PeakResidentWith(1, port);
    const long many = PeakResidentWith(kConcurrentClients, port);
    const double perClientKiB = static_cast<double>(many - one) / (kConcurrentClients - 1);
    // Growth per extra client must stay far below one video: a copy per reply would be 256 MiB.
    const bool flat = one > 0 && many > 0 && perClientKiB < 1024;
    std::printf(
        "resident memory: idle %ld MiB, 1 client %ld MiB, %d clients %ld MiB, "
        "%.0f KiB per extra client (goal: no growth with clients, < 1 MiB each) %s\n",
        idle / 1024, one / 1024, kConcurrentClients, many / 1024, perClientKiB,
        flat ? "PASS" : "FAIL");
    failures += flat ? 0 : 1;

    server.Stop();
    std::filesystem::remove_all(work);
    return failures == 0 ? 0 : 1;
}
