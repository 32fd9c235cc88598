// Many players fetch the video while the window keeps replacing it: run under the thread sanitizer
// (tsan preset) this also shows that no reply reads a buffer that is being replaced.

#include "server/playback_server.h"

#include "loopback.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qvplayer::server {
namespace {

constexpr std::uint64_t kBase = 200000;
constexpr std::uint32_t kGenerations = 40;
constexpr int kClients = 16;
constexpr int kRequestsPerClient = 6;

// The generation whose whole video `body` is, or -1.
int WholeVideoGeneration(const std::string& body) {
    for (std::uint32_t g = 1; g <= kGenerations; ++g) {
        if (body.size() != testing::VideoSize(g, kBase)) {
            continue;
        }
        return body == testing::VideoBytes(g, kBase) ? static_cast<int>(g) : -1;
    }
    return -1;
}

TEST(ConcurrentPlayback, EveryReplyIsOneWholeVideoWhileTheVideoIsReplaced) {
    CurrentVideo video;
    video.Replace(testing::MakeVideo(1, kBase));
    PlaybackServer server(video);
    const auto port = server.Start(0);

    std::atomic<bool> clientsDone = false;
    std::thread window([&] {
        for (std::uint32_t g = 2; g <= kGenerations && !clientsDone; ++g) {
            video.Replace(testing::MakeVideo(g, kBase));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    std::vector<std::vector<int>> seen(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            const auto socket = testing::ConnectLoopback(port);
            for (int r = 0; r < kRequestsPerClient; ++r) {
                socket.SendAll("GET /player HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                const auto reply = testing::ReceiveReply(socket);
                seen[c].push_back(reply.status == 200 ? WholeVideoGeneration(reply.body) : -2);
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    clientsDone = true;
    window.join();

    for (int c = 0; c < kClients; ++c) {
        ASSERT_EQ(seen[c].size(), static_cast<std::size_t>(kRequestsPerClient));
        for (const int generation : seen[c]) {
            EXPECT_GE(generation, 1) << "client " << c;
        }
        // One connection's replies never go back to an older video.
        EXPECT_TRUE(std::is_sorted(seen[c].begin(), seen[c].end())) << "client " << c;
    }
}

}  // namespace
}  // namespace qvplayer::server
