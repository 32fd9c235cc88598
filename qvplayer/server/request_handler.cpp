#include "server/request_handler.h"

#include "platform/executable_folder.h"
#include "server/page_file.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace qvplayer::server {

namespace {

// Large enough that the copy loop costs nothing next to the socket, small enough that a stop
// request is noticed between two pieces.
constexpr std::size_t kSendPiece = std::size_t{1} << 20;

void SendWholeVideo(VideoSnapshot video, httplib::Response& response) {
    const auto size = static_cast<std::size_t>(video->size());
    if (size == 0) {
        response.set_content(std::string(), kReplyContentType);
        return;
    }
    // The provider owns the snapshot until the reply is done, and reads at positions that the
    // server hands it, so every reply has its own read position on an unchanging buffer.
    response.set_content_provider(size, kReplyContentType,
                                  [video = std::move(video)](std::size_t offset, std::size_t length,
                                                             httplib::DataSink& sink) {
                                      const auto* bytes =
                                          reinterpret_cast<const char*>(video->data());
                                      sink.write(bytes + offset, std::min(length, kSendPiece));
                                      return true;
                                  });
}

}  // namespace

PlaybackRequestHandler::PlaybackRequestHandler(const CurrentVideo& video,
                                               std::optional<std::filesystem::path> pageFolder)
    : video_(video), pageFolder_(std::move(pageFolder)) {}

std::filesystem::path PlaybackRequestHandler::PageFile() const {
    const auto folder = pageFolder_ ? *pageFolder_ : platform::ExecutableFolder();
    return folder / kPageFileName;
}

void PlaybackRequestHandler::IdHTTPServer1CommandGet(const httplib::Request& request,
                                                     httplib::Response& response) const {
    response.status = 200;
    try {
        if (request.path.find("player") != std::string::npos) {
            SendWholeVideo(video_.Snapshot(), response);
        } else if (request.path == "/") {
            response.set_content(ReadPageText(PageFile()), kReplyContentType);
        } else {
            response.set_content(std::string(), kReplyContentType);
        }
    } catch (const std::exception& error) {
        response.status = 500;
        response.set_content(error.what(), kReplyContentType);
    }
}

}  // namespace qvplayer::server
