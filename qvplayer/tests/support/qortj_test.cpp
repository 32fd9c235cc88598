/*
 * Tests of the counter request helpers against scripted local servers. counterproc sends one GET
 * and waits for the reply or a time-out. startcounter must return at once, and its thread must end
 * by itself.
 */
#include "support/qortj.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <thread>

namespace qvplayer::support {
namespace {

using testing::ReceiveRequest;
using testing::ScriptedPeer;
using testing::Socket;

TEST(Qortj, DefaultAddressIsAPlaceholderOnTheCounterPath) {
    const std::string address = kDefaultCounterAddress;
    EXPECT_TRUE(address.starts_with("http://"));
    // The host is on the reserved .invalid top-level domain, which never resolves.
    EXPECT_NE(address.find(".invalid/"), std::string::npos);
    EXPECT_TRUE(address.ends_with("/soft/Counter.asp"));
}

TEST(Qortj, CounterprocSendsOneBareGet) {
    std::promise<std::string> received;
    // The promise may be set only once, so the test expects the counter to open exactly one
    // connection.
    ScriptedPeer peer([&](Socket& socket) {
        received.set_value(ReceiveRequest(socket));
        socket.SendAll("HTTP/1.1 200 OK\r\nSet-Cookie: a=b\r\nContent-Length: 2\r\n\r\nok");
    });
    counterproc(peer.Url("/soft/Counter.asp"));
    // The request has only Host and User-Agent, with no cookies or other headers.
    EXPECT_EQ(received.get_future().get(),
              "GET /soft/Counter.asp HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.port()) +
                  "\r\nUser-Agent: qornethttp\r\n\r\n");
}

TEST(Qortj, CounterprocGivesUpOnASilentServer) {
    // The server reads until the client closes and never replies, so only the client's receive
    // time-out can end the call.
    ScriptedPeer silent([](Socket& socket) { socket.ReceiveAll(); });
    counterproc(silent.Url("/soft/Counter.asp"));  // returns once the 3 s receive time-out ends
    SUCCEED();
}

// /proc/self/task has one entry for each thread of this process, which is Linux-specific.
std::size_t ThreadCount() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                      std::filesystem::directory_iterator()));
}

TEST(Qortj, StartcounterNeverWaitsForTheRequest) {
    std::promise<void> counterStarted;
    std::promise<std::string> received;
    ScriptedPeer peer([&](Socket& socket) {
        received.set_value(ReceiveRequest(socket));
        // Answers only once startcounter has returned: a caller that waited would never get here.
        counterStarted.get_future().wait();
        socket.SendAll("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        socket.ReceiveAll();  // until the counter closes its connection
    });
    // Counted after the peer's thread has started, so any extra thread belongs to startcounter.
    const std::size_t threadsBefore = ThreadCount();
    startcounter(peer.Url("/soft/Counter.asp"));
    counterStarted.set_value();
    EXPECT_TRUE(received.get_future().get().starts_with("GET /soft/Counter.asp HTTP/1.1\r\n"));
    // The detached thread ends by itself once its request is done.
    while (ThreadCount() > threadsBefore) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace
}  // namespace qvplayer::support
