#pragma once

#include "core/current_video.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qvplayer::server {

// The port the program's player fetches from.
inline constexpr std::uint16_t kPlaybackPort = 8046;

// "http://127.0.0.1:<port>/player"
[[nodiscard]] std::string PlayerAddress(std::uint16_t port);

struct PlaybackServerTimeouts {
    // How long an open connection may wait for its next request.
    std::chrono::milliseconds idle{5000};
    // How long a request may pause while it arrives.
    std::chrono::milliseconds read{5000};
    // How long a reply may wait for a client that stops reading before the connection is dropped
    // (the client may be a paused player, so this is generous).
    std::chrono::milliseconds write{60000};
};

// The HTTP server that plays `CurrentVideo` to the player, listening on 127.0.0.1 only, one thread
// per connection. It never changes or frees the video.
class PlaybackServer {
public:
    explicit PlaybackServer(const CurrentVideo& video,
                            std::optional<std::filesystem::path> pageFolder = {},
                            PlaybackServerTimeouts timeouts = {});
    ~PlaybackServer();
    PlaybackServer(const PlaybackServer&) = delete;
    PlaybackServer& operator=(const PlaybackServer&) = delete;
    PlaybackServer(PlaybackServer&&) = delete;
    PlaybackServer& operator=(PlaybackServer&&) = delete;

    // Starts listening on 127.0.0.1:`port` (0 picks a free port) and returns the port bound.
    // Raises std::runtime_error when the port cannot be opened; a running server is stopped first.
    std::uint16_t Start(std::uint16_t port);

    // Stops listening, ends every open connection (replies under way included) and waits for the
    // connection threads. Harmless when not running.
    void Stop() noexcept;

    [[nodiscard]] bool IsRunning() const noexcept;

private:
    class Listener;

    const CurrentVideo& video_;
    std::optional<std::filesystem::path> pageFolder_;
    PlaybackServerTimeouts timeouts_;
    std::unique_ptr<Listener> listener_;
};

}  // namespace qvplayer::server
