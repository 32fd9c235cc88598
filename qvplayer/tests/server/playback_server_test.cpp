/*
 * Tests PlaybackServer over real loopback connections: which request paths get the current video,
 * the page file or an empty body, and that HEAD and POST are answered like GET. It also checks
 * that ranges and encodings are ignored, and how errors, a busy port and Stop behave.
 * PlaybackServerTest builds a CurrentVideo, writes a page file into a folder of its own for each
 * test, and starts the server on port 0; SetUp stores the port that Start returns for Exchange and
 * ConnectLoopback. Video bodies come from testing::MakeVideo and are compared with
 * testing::VideoBytes for the same generation and base size.
 */
#include "server/playback_server.h"

#include "loopback.h"
#include "platform/executable_folder.h"
#include "server/page_file.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qvplayer::server {
namespace {

using testing::ConnectLoopback;
using testing::Exchange;
using testing::HttpReply;
using testing::ReceiveReply;

// The base size passed to both MakeVideo and VideoBytes; the two agree only for the same
// generation and base.
constexpr std::uint64_t kVideoBase = 300000;
// Every reply carries this type, the video and error replies included.
constexpr const char* kContentType = "text/html; charset=UTF-8";
// Non-ASCII text in the page checks that its bytes come back unchanged.
const std::string kPage = "<html><body>播放 <video src=\"/player\"></video></body></html>";

// A minimal HTTP/1.1 request; `extra` holds whole header lines, each ending in CRLF, and goes
// before the blank line.
std::string Get(const std::string& path, const std::string& extra = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// A server on a free port whose page file lies in a temporary folder of the test's own.
class PlaybackServerTest : public ::testing::Test {
protected:
    // The process id and the test name keep the folders of different test processes and tests
    // apart.
    static std::filesystem::path TestFolder() {
        return std::filesystem::temp_directory_path() /
               ("qvserver-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void SetUp() override {
        std::filesystem::create_directories(pageFolder);
        std::ofstream(pageFolder / kPageFileName, std::ios::binary) << kPage;
        // Port 0 lets the system choose a free port, and Start returns the one it bound.
        port = server.Start(0);
    }
    void TearDown() override {
        server.Stop();
        std::filesystem::remove_all(pageFolder);
    }

    // These fields are declared before server because its initializer reads them: members are
    // built in declaration order, so moving them below server would hand it objects that are not
    // built yet.
    std::filesystem::path pageFolder = TestFolder();
    CurrentVideo video;
    PlaybackServer server{video, pageFolder};
    std::uint16_t port = 0;
};

using PlaybackPathsTest = PlaybackServerTest;

TEST_F(PlaybackPathsTest, AnswersEachPathAsTheTableSays) {
    video.Replace(testing::MakeVideo(1, kVideoBase));
    const std::string movie = testing::VideoBytes(1, kVideoBase);
    struct Case {
        std::string path;
        std::string body;
    };
    // Paths are matched as written. Any path that has lower-case "player" before a query gets the
    // video, only "/" gets the page, and every other path gets 200 with an empty body. "/?player"
    // shows that the query is not searched.
    const Case cases[] = {
        {"/player", movie},  {"/myplayer.mp4", movie}, {"/a/player?x=1", movie},
        {"/PLAYER", ""},     {"/Player", ""},          {"/", kPage},
        {"/index.html", ""}, {"/?player", kPage},      {"//", ""},
    };
    for (const auto& c : cases) {
        const HttpReply reply = Exchange(port, Get(c.path));
        EXPECT_EQ(reply.status, 200) << c.path;
        EXPECT_EQ(reply.Header("content-type"), kContentType) << c.path;
        EXPECT_EQ(reply.Header("content-length"), std::to_string(c.body.size())) << c.path;
        // EXPECT_TRUE keeps a failure from printing the whole video body.
        EXPECT_TRUE(reply.body == c.body) << c.path;
    }
}

TEST_F(PlaybackPathsTest, HeadAndPostAreAnsweredLikeGet) {
    video.Replace(testing::MakeVideo(2, kVideoBase));
    const std::string movie = testing::VideoBytes(2, kVideoBase);

    const HttpReply head = Exchange(port, "HEAD /player HTTP/1.1\r\nHost: x\r\n\r\n", true);
    EXPECT_EQ(head.status, 200);
    // HEAD still reports the video's length.
    EXPECT_EQ(head.Header("content-length"), std::to_string(movie.size()));
    EXPECT_EQ(head.Header("content-type"), kContentType);

    // A POST body is read and dropped: the next request on the connection is answered too.
    const auto socket = ConnectLoopback(port);
    // The POST body and the GET that follows travel in one send, so the server must consume
    // exactly the 5 body bytes to find the next request.
    socket.SendAll("POST /player HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello" + Get("/"));
    const HttpReply posted = ReceiveReply(socket);
    EXPECT_EQ(posted.status, 200);
    EXPECT_TRUE(posted.body == movie);
    const HttpReply page = ReceiveReply(socket);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, kPage);
}

TEST_F(PlaybackPathsTest, EveryPlayerRequestGetsTheWholeVideoFromItsFirstByte) {
    video.Replace(testing::MakeVideo(3, kVideoBase));
    const std::string movie = testing::VideoBytes(3, kVideoBase);
    const auto socket = ConnectLoopback(port);
    // A range and a compressed encoding are not applied; two requests in a row both start at 0.
    for (const std::string extra :
         {"Range: bytes=100-199\r\nAccept-Encoding: gzip, br\r\n", "Range: bytes=-10\r\n"}) {
        // Two requests on one connection, each with a range: neither range is applied, and both
        // replies start at byte 0.
        socket.SendAll(Get("/player", extra));
        const HttpReply reply = ReceiveReply(socket);
        EXPECT_EQ(reply.status, 200);
        // Neither reply has a Content-Range or a Content-Encoding header.
        EXPECT_EQ(reply.HeaderCount("content-range"), 0U);
        EXPECT_EQ(reply.HeaderCount("content-encoding"), 0U);
        EXPECT_TRUE(reply.body == movie);
    }
    // The page also comes back uncompressed when gzip is offered.
    socket.SendAll(Get("/", "Accept-Encoding: gzip\r\n"));
    EXPECT_EQ(ReceiveReply(socket).body, kPage);
}

TEST_F(PlaybackPathsTest, NoVideoYetGivesAnEmptyReply) {
    // With no Replace the video is empty, and the reply is still 200, with length 0.
    const HttpReply reply = Exchange(port, Get("/player"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Header("content-length"), "0");
    EXPECT_EQ(reply.Header("content-type"), kContentType);
}

TEST_F(PlaybackPathsTest, PageIsSentAsUtf8Text) {
    // 0xFF is not valid UTF-8. It comes back as U+FFFD, the bytes EF BF BD, while the bytes around
    // it are unchanged.
    std::ofstream(pageFolder / kPageFileName, std::ios::binary | std::ios::trunc) << "ok\xFF!";
    EXPECT_EQ(Exchange(port, Get("/")).body, "ok\xEF\xBF\xBD!");
}

TEST_F(PlaybackServerTest, MissingPageFileGives500WithTheMessage) {
    // The file is removed after SetUp has started the server, so the page is read on each request
    // and not at Start.
    std::filesystem::remove(pageFolder / kPageFileName);
    const HttpReply reply = Exchange(port, Get("/"));
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.Header("content-type"), kContentType);
    // The body names the page path and gives the system's message.
    EXPECT_NE(reply.body.find((pageFolder / kPageFileName).string()), std::string::npos)
        << reply.body;
    EXPECT_NE(reply.body.find("No such file"), std::string::npos) << reply.body;
    // The server goes on answering.
    EXPECT_EQ(Exchange(port, Get("/x")).status, 200);
}

TEST_F(PlaybackServerTest, ABusyPortIsRefusedWithAnError) {
    // A second server, with no page folder, tries the port that the first one holds.
    PlaybackServer second(video);
    EXPECT_THROW(second.Start(port), std::runtime_error);
    // A failed Start leaves the second server not running and the first one untouched.
    EXPECT_FALSE(second.IsRunning());
    EXPECT_TRUE(server.IsRunning());
}

TEST_F(PlaybackServerTest, AReplyKeepsItsVideoWhenTheWindowReplacesOrClearsIt) {
    // 24 << 20 is 25165824 bytes.
    constexpr std::uint64_t kLarge = 24 << 20;  // far more than the socket buffers hold
    video.Replace(testing::MakeVideo(4, kLarge));
    const auto socket = ConnectLoopback(port);
    socket.SendAll(Get("/player"));
    const std::string head = socket.ReceiveUntil("\r\n\r\n");
    // Generation 4 with base kLarge is expected to be kLarge + 4 × 4099 bytes long.
    EXPECT_NE(head.find("Content-Length: " + std::to_string(kLarge + 4 * 4099)), std::string::npos);
    std::string body = socket.ReceiveExactly(1000);
    // The video is replaced and then cleared while only 1000 bytes of the reply have been read;
    // the rest must still be generation 4, so the reply keeps its own snapshot.
    video.Replace(testing::MakeVideo(5, kVideoBase));
    video.Clear();
    body += socket.ReceiveExactly(testing::VideoSize(4, kLarge) - body.size());
    EXPECT_TRUE(body == testing::VideoBytes(4, kLarge));
}

TEST_F(PlaybackServerTest, StopEndsOpenConnectionsAndReleasesThePort) {
    // A 24 MiB video fills the socket buffers, so the reply to the stalled client cannot finish.
    video.Replace(testing::MakeVideo(6, 24 << 20));
    const auto idle = ConnectLoopback(port);
    const auto stalled = ConnectLoopback(port);
    stalled.SendAll(Get("/player"));
    EXPECT_FALSE(stalled.ReceiveSome(100).empty());  // the reply is under way, then not read

    // Returns without waiting for either client (the write time-out is a minute).
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    // The idle connection sees end of stream.
    EXPECT_TRUE(idle.ReceiveSome().empty());
    // Connecting now fails, so the listener is closed.
    EXPECT_THROW(static_cast<void>(ConnectLoopback(port)), std::runtime_error);

    // The same port can be opened again at once.
    EXPECT_EQ(server.Start(port), port);
    EXPECT_EQ(Exchange(port, "HEAD /player HTTP/1.1\r\n\r\n", true).status, 200);
}

TEST(PlaybackServerInstall, ThePageFileLiesBesideTheExecutables) {
    // Reads the installed page file directly and checks that it links to /player and declares
    // UTF-8.
    const std::string page = ReadPageText(platform::ExecutableFolder() / kPageFileName);
    EXPECT_NE(page.find("/player"), std::string::npos);
    EXPECT_NE(page.find("charset=\"UTF-8\""), std::string::npos);

    CurrentVideo video;
    PlaybackServer server(video);  // page from the executable's folder
    const auto port = server.Start(0);
    EXPECT_EQ(Exchange(port, Get("/")).body, page);
    // PlayerAddress builds the loopback URL with the /player path for the given port.
    EXPECT_EQ(PlayerAddress(8046), "http://127.0.0.1:8046/player");
}

}  // namespace
}  // namespace qvplayer::server
