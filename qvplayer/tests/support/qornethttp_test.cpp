/*
 * Tests of Tqorhttp against local servers that record each raw request. They check the exact
 * request lines, cookie handling, redirects, and how failures and time-outs leave the results and
 * the last reply head. RecordingPeer wraps a ScriptedPeer. It serves every request on a connection
 * and answers with canned replies in order. Tests use the constructor order of its members to keep
 * the recorded data alive while the server thread runs.
 */
#include "support/qornethttp.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qvplayer::support {
namespace {

using testing::ReceiveRequest;
using testing::ScriptedPeer;
using testing::Socket;

// A peer that records each request and answers from a list of replies, the last one repeating.
class RecordingPeer {
public:
    // replies_ is set before peer_ starts its thread, because Serve reads it from that thread.
    explicit RecordingPeer(std::vector<std::string> replies)
        : replies_(std::move(replies)), peer_([this](Socket& socket) { Serve(socket); }) {}

    [[nodiscard]] std::string Url(const std::string& path) const { return peer_.Url(path); }
    [[nodiscard]] std::string Host() const { return "127.0.0.1:" + std::to_string(peer_.port()); }
    // Returns a copy made under the lock, because the server thread may still be appending.
    [[nodiscard]] std::vector<std::string> Requests() {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve(Socket& socket) {
        // Loops so that requests sent on one kept-alive connection are all recorded. The loop ends
        // when the client closes.
        for (;;) {
            std::string request = ReceiveRequest(socket);
            if (request.empty()) {
                return;
            }
            std::string reply;
            {
                const std::lock_guard lock(mutex_);
                requests_.push_back(std::move(request));
                // Picks the reply with the same index as the request, counted over all
                // connections, and keeps the last one after the list runs out. With 3 replies, the
                // 5th request gets min(5, 3) - 1 = 2, the last reply. The list must not be empty.
                reply = replies_[std::min(requests_.size(), replies_.size()) - 1];
            }
            socket.SendAll(reply);
        }
    }

    // These members are declared before peer_, so they are built before its thread starts and
    // destroyed only after its destructor has joined that thread.
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<std::string> replies_;
    ScriptedPeer peer_;
};

// Each extra header must end in CRLF. Reply("hello") gives "HTTP/1.1 200 OK\r\nContent-Length:
// 5\r\n\r\nhello".
std::string Reply(const std::string& body, const std::string& extraHeaders = "",
                  const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status + "\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The expected request shows these rules. A later header with the same name in any case replaces
// the earlier value in place and keeps the first spelling. A line without a colon is dropped. An
// empty value is kept. Cookies from addcookies come last, after "Cookie:" with no space. Nothing
// else is added after Host and User-Agent.
TEST(Tqorhttp, GetSendsOnlyAgentHostAndTheCallersHeadersInOrder) {
    RecordingPeer peer({Reply("hello")});
    Tqorhttp http;
    http.addheads("Accept: */*\r\nReferer:http://a/b");
    http.addheads("accept:text/html\r\nno colon here\r\nX-Empty:");
    http.addcookies("a=1; b=2");
    EXPECT_EQ(http.getcookies(), "a=1; b=2");

    EXPECT_EQ(http.get(peer.Url("/page?q=1")), "hello");
    ASSERT_EQ(peer.Requests().size(), 1U);
    EXPECT_EQ(peer.Requests()[0],
              "GET /page?q=1 HTTP/1.1\r\n"
              "Host: " +
                  peer.Host() +
                  "\r\n"
                  "User-Agent: qornethttp\r\n"
                  "Accept:text/html\r\n"
                  "Referer:http://a/b\r\n"
                  "X-Empty:\r\n"
                  "Cookie:a=1; b=2\r\n\r\n");
}

TEST(Tqorhttp, CookiesAccumulateAcrossResponsesAndGoOutAsTheJarHoldsThem) {
    // The second reply gives sid a new value and adds a new cookie, lang. The third reply sets no
    // cookie, so it shows what the jar holds after two updates.
    RecordingPeer peer({Reply("1", "Set-Cookie: sid=7; path=/; HttpOnly\r\n"),
                        Reply("2", "Set-Cookie: lang=zh\r\nSet-Cookie: sid=8\r\n"), Reply("3")});
    Tqorhttp http;
    EXPECT_EQ(http.get(peer.Url("/1")), "1");
    // The jar keeps the attribute text of a Set-Cookie as well as its value, with a leading space.
    EXPECT_EQ(http.getcookies(), " sid=7; path=/;= HttpOnly");
    EXPECT_EQ(http.get(peer.Url("/2")), "2");
    EXPECT_EQ(http.get(peer.Url("/3")), "3");

    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].find("Cookie"), std::string::npos);
    // With no stored headers the cookie line directly follows libcurl's own lines.
    EXPECT_NE(
        requests[1].find("\r\nUser-Agent: qornethttp\r\nCookie: sid=7; path=/;= HttpOnly\r\n\r\n"),
        std::string::npos)
        << requests[1];
    // The updated cookie keeps its place and its attributes, and the new one is appended.
    EXPECT_NE(requests[2].find("\r\nCookie: sid=8; path=/;= HttpOnly; lang=zh\r\n\r\n"),
              std::string::npos)
        << requests[2];
    // Only the head of the latest response is kept, here the third reply, whose body is 1 byte.
    EXPECT_EQ(http.getturnhead(), "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n");
}

TEST(Tqorhttp, RedirectsAreFollowedOnlyWhenAsked) {
    RecordingPeer peer({Reply("moved", "Location: /next\r\n", "302 Found"), Reply("arrived")});
    Tqorhttp http;
    EXPECT_EQ(http.get(peer.Url("/start")), "moved");
    EXPECT_NE(http.getturnhead().find("\r\nLocation: /next\r\n"), std::string::npos);
    EXPECT_EQ(peer.Requests().size(), 1U);

    // A fresh peer is needed because replies are chosen by request count. The first peer would
    // answer the next request with "arrived" right away.
    RecordingPeer following({Reply("moved", "Location: /next\r\n", "302 Found"), Reply("arrived")});
    http.cantiaozhuan = true;
    EXPECT_EQ(http.get(following.Url("/start")), "arrived");
    // After a redirect, only the head of the final response is kept.
    EXPECT_EQ(http.getturnhead(), "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n");
    const auto requests = following.Requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_TRUE(requests[1].starts_with("GET /next HTTP/1.1\r\n"));
}

TEST(Tqorhttp, ErrorPagesAreReturnedLikeAnyBody) {
    RecordingPeer peer({Reply("not here", "", "404 Not Found")});
    Tqorhttp http;
    EXPECT_EQ(http.get(peer.Url("/missing")), "not here");
    EXPECT_TRUE(http.getturnhead().starts_with("HTTP/1.1 404 Not Found\r\n"));
}

// The fragment "#part" must not be sent. The target keeps the path and query. The body goes out as
// the same bytes, so its length is 9 bytes with 3 for the single CJK character.
TEST(Tqorhttp, PostGoesToTheNamedPortWithPathAndQueryAndNoAddedHeaders) {
    RecordingPeer peer({Reply("ok")});
    Tqorhttp http;
    http.postdatautf8 = true;
    http.addheads("Content-Type:application/json");
    EXPECT_EQ(http.post(peer.Url("/p/a.asp?x=1#part"), "{\"名\":1}"), "ok");

    const std::string body = "{\"名\":1}";
    ASSERT_EQ(peer.Requests().size(), 1U);
    EXPECT_EQ(peer.Requests()[0],
              "POST /p/a.asp?x=1 HTTP/1.1\r\n"
              "Host: " +
                  peer.Host() +
                  "\r\n"
                  "User-Agent: qornethttp\r\n"
                  "Content-Type:application/json\r\n"
                  "Content-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body);
}

// The body is 3 << 20 = 3145728 bytes. The exact head shows no Expect header and no default
// Content-Type.
TEST(Tqorhttp, LargePostCarriesNoExpectAndNoContentType) {
    RecordingPeer peer({Reply("done", "Set-Cookie: k=v\r\n")});
    Tqorhttp http;
    const std::string body(3 << 20, 'x');
    std::ostringstream out;
    out << "prefix:";
    // The stream form appends the body after what the stream already holds.
    http.post(peer.Url("/upload"), body, out);
    EXPECT_EQ(out.str(), "prefix:done");
    ASSERT_EQ(peer.Requests().size(), 1U);
    const std::string request = peer.Requests()[0];
    const std::string head = request.substr(0, request.find("\r\n\r\n") + 4);
    EXPECT_EQ(head, "POST /upload HTTP/1.1\r\nHost: " + peer.Host() +
                        "\r\nUser-Agent: qornethttp\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n");
    // Proves that the whole body arrived and nothing came after it.
    EXPECT_EQ(request.size(), head.size() + body.size());
    EXPECT_EQ(http.getcookies(), " k=v");  // read after the body
}

TEST(Tqorhttp, WeizhaoIpSetsOneForwardedForHeader) {
    RecordingPeer peer({Reply("")});
    Tqorhttp http;
    // An empty argument makes up an address. Its first group is expected to be 1 to 165, but the
    // regex asks for three digits, so in effect 100 to 165. The other groups are at most 253.
    http.weizhaoIP("");
    http.get(peer.Url("/"));
    http.weizhaoIP("10.0.0.1");
    http.get(peer.Url("/"));
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2U);
    std::smatch match;
    // The $ anchor requires the header to be the last line of the request.
    const std::regex generated(
        "\r\nX-Forwarded-For:(\\d{3})\\.(\\d{3})\\.(\\d{3})\\.(\\d{3})\r\n\r\n$");
    ASSERT_TRUE(std::regex_search(requests[0], match, generated)) << requests[0];
    EXPECT_GE(std::stoi(match[1]), 1);
    EXPECT_LE(std::stoi(match[1]), 165);
    for (int i = 2; i <= 4; ++i) {
        EXPECT_LE(std::stoi(match[i]), 253);
    }
    EXPECT_TRUE(requests[1].ends_with("\r\nX-Forwarded-For:10.0.0.1\r\n\r\n")) << requests[1];
}

TEST(Tqorhttp, BodyTextFollowsTheUtf8Switch) {
    // The body is "café", with é as the two bytes C3 A9. The test checks that the string and
    // stream forms both return those bytes unchanged.
    RecordingPeer peer({Reply("caf\xC3\xA9")});
    Tqorhttp http;
    http.htmlutf8 = true;
    EXPECT_EQ(http.get(peer.Url("/")), "caf\xC3\xA9");
    std::ostringstream bytes;
    http.get(peer.Url("/"), bytes);
    EXPECT_EQ(bytes.str(), "caf\xC3\xA9");
}

// Failures yield empty results and leave the last headers in place.
class TqorhttpFailure : public ::testing::Test {
protected:
    // The peer is local, so it goes away when SetUp ends. Each failure test then talks to a
    // different address, and headersBefore, which includes X-Mark, shows whether the failure
    // overwrote the last head.
    void SetUp() override {
        RecordingPeer peer({Reply("first", "X-Mark: kept\r\n")});
        ASSERT_EQ(http.get(peer.Url("/")), "first");
        headersBefore = http.getturnhead();
    }

    Tqorhttp http;
    std::string headersBefore;
};

// Covers the string GET, POST and stream GET forms. None of them may produce output or change the
// stored head.
TEST_F(TqorhttpFailure, UnreachablePortGivesEmptyResults) {
    const std::string url =
        "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/";
    EXPECT_EQ(http.get(url), "");
    EXPECT_EQ(http.post(url, "data"), "");
    std::ostringstream out;
    http.get(url, out);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(http.getturnhead(), headersBefore);
}

TEST_F(TqorhttpFailure, GetfileWritesAnEmptyFileOnFailureAndTheBodyOnSuccess) {
    // The folder name includes the process id and the test name, so parallel runs do not collide.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qorhttp-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    const auto file = folder / "saved.bin";
    std::ofstream(file) << "old content";

    // Truncates the file that was already there to 0 bytes, even though the fetch fails.
    http.getfile("http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/", file);
    EXPECT_EQ(std::filesystem::file_size(file), 0U);

    // The explicit length 8 keeps the leading NUL byte, which a bare literal would end at.
    RecordingPeer peer({Reply(std::string("\0\1binary", 8))});
    http.getfile(peer.Url("/f"), file);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\0\1binary", 8));

    // A path whose parent folder does not exist throws instead of failing quietly.
    EXPECT_THROW(http.getfile(peer.Url("/f"), folder / "no-such-folder" / "x"),
                 std::filesystem::filesystem_error);
    std::filesystem::remove_all(folder);
}

TEST_F(TqorhttpFailure, ConnectTimeOut) {
    // A connection to this port is queued but never accepted, so only the connect time-out can end
    // the attempt.
    const testing::StalledListener stalled;
    http.setconnectouttime(300);
    EXPECT_EQ(http.get("http://127.0.0.1:" + std::to_string(stalled.port()) + "/"), "");
    EXPECT_EQ(http.getturnhead(), headersBefore);
}

TEST_F(TqorhttpFailure, ReceiveTimeOutWhenTheServerFallsSilent) {
    // Announces 10 body bytes but sends 3, then keeps reading until the client closes. That lets
    // the script return, so the peer's destructor can join its thread.
    ScriptedPeer silent([](Socket& socket) {
        static_cast<void>(ReceiveRequest(socket));
        socket.SendAll("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
        socket.ReceiveAll();  // until the client gives up
    });
    EXPECT_TRUE(http.setaccectouttime(300));
    EXPECT_EQ(http.get(silent.Url("/")), "");
    // The headers did arrive, so they are the latest ones.
    EXPECT_EQ(http.getturnhead(), "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
}

TEST_F(TqorhttpFailure, SendTimeOutWhenTheServerStopsReading) {
    std::promise<void> clientDone;
    ScriptedPeer deaf([&](Socket& socket) {
        static_cast<void>(socket.ReceiveUntil("\r\n\r\n"));
        clientDone.get_future().wait();  // reads nothing more until the client has given up
    });
    EXPECT_TRUE(http.setsendouttime(300));
    http.setaccectouttime(60000);
    // 64 << 20 bytes is more than socket buffers hold while the server reads nothing. The send
    // then stalls, and the long receive time-out set above means only the send time-out can end
    // it.
    EXPECT_EQ(http.post(deaf.Url("/"), std::string(64 << 20, 'x')), "");
    // Set only after post returns, so the script can end and the destructor's join does not wait
    // forever.
    clientDone.set_value();
    EXPECT_EQ(http.getturnhead(), headersBefore);
}

TEST(TqorhttpTimeouts, ASlowButSteadyReplyIsNotCutOff) {
    // Eight bytes at 150 ms each take about 1200 ms in all, which is more than the 600 time-out.
    // Each pause is shorter than that, so the time-out must count only idle time.
    ScriptedPeer trickle([](Socket& socket) {
        static_cast<void>(ReceiveRequest(socket));
        socket.SendAll("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n");
        for (char c : std::string("trickled")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            socket.SendAll(std::string(1, c));
        }
    });
    Tqorhttp http;
    http.setaccectouttime(600);  // far below the whole reply's duration, above each pause
    EXPECT_EQ(http.get(trickle.Url("/")), "trickled");
}

}  // namespace
}  // namespace qvplayer::support
