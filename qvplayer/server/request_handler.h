#pragma once

#include "core/current_video.h"

#include <httplib.h>

#include <filesystem>
#include <optional>

namespace qvplayer::server {

// Every handled reply, the video included, is labelled as UTF-8 HTML.
inline constexpr const char* kReplyContentType = "text/html; charset=UTF-8";

// The program's answer to GET, HEAD and POST. It only reads `CurrentVideo`: each player reply
// streams from a snapshot of its own, so replacing or clearing the video on the window thread
// never changes or ends a reply that is already under way.
class PlaybackRequestHandler {
public:
    // `pageFolder` holds the page file; without one, the executable's folder is used.
    explicit PlaybackRequestHandler(const CurrentVideo& video,
                                    std::optional<std::filesystem::path> pageFolder = {});

    void IdHTTPServer1CommandGet(const httplib::Request& request,
                                 httplib::Response& response) const;

private:
    [[nodiscard]] std::filesystem::path PageFile() const;

    const CurrentVideo& video_;
    std::optional<std::filesystem::path> pageFolder_;
};

}  // namespace qvplayer::server
