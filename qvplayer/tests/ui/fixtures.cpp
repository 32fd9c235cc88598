/*
 * Builds shared test fixtures. MakeMp4 runs ffmpeg synchronously to make a 160x120, 25 fps test
 * pattern with a 440 Hz sine soundtrack, and it reports failure as text rather than failing the
 * test. OneBodyHttpServer listens on loopback and buffers each connection's bytes until the blank
 * line that ends the headers. It then counts one request and writes a fixed 200 response, either
 * whole or in timed chunks as set by Trickle, then closes. Start must come before Url, since the
 * port is chosen at listen time and reads as 0 before that.
 */
#include "fixtures.h"

#include <QProcess>

namespace qvplayer::ui::test {

QString MakeMp4(const QString& path, int seconds) {
    QProcess ffmpeg;
    const QString duration = QString::number(seconds);
    // The -shortest option ends the file at the shorter input. Both inputs get the same duration,
    // so the clip lasts `seconds` seconds; -y overwrites an existing file.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"),
                  QStringLiteral("-loglevel"),
                  QStringLiteral("error"),
                  QStringLiteral("-y"),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("testsrc=duration=%1:size=160x120:rate=25").arg(duration),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(duration),
                  QStringLiteral("-c:v"),
                  QStringLiteral("libx264"),
                  QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"),
                  QStringLiteral("aac"),
                  QStringLiteral("-shortest"),
                  path});
    // This waits at most 60 s. A timeout, a process that never starts, a crash or a nonzero exit
    // code all return a message.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0) {
        // Uses errorString for start or timeout problems and stderr for ffmpeg's own complaints.
        // Because of -loglevel error, stderr carries only errors.
        return QStringLiteral("ffmpeg failed: ") + ffmpeg.errorString() + QLatin1Char(' ') +
               QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    }
    return {};
}

OneBodyHttpServer::OneBodyHttpServer(QByteArray body, QObject* parent)
    : QObject(parent), body_(std::move(body)) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // A single newConnection signal can stand for several queued connections, so the loop
        // drains them all.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // `open_` counts sockets between accept and disconnect; OpenConnections reports this
            // count.
            ++open_;
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --open_;
                // The socket emits this signal itself, so its deletion is deferred to the event
                // loop.
                socket->deleteLater();
            });
            // Each connection gets its own buffer, shared with the lambda copies that outlive this
            // scope.
            auto request = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                // Once the headers are complete, any further bytes (for example a request body or
                // a second request) are ignored, so each connection is answered at most once.
                if (request->contains("\r\n\r\n")) {
                    return;
                }
                *request += socket->readAll();
                if (request->contains("\r\n\r\n")) {
                    ++requests_;
                    // Headers split across reads, such as "GET /player HTTP/1.1\r\n" and then
                    // "\r\n", are served on the read that completes the blank line.
                    Serve(socket);
                }
            });
        }
    });
}

bool OneBodyHttpServer::Start() {
    // Port 0 lets the system pick a free port.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QString OneBodyHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void OneBodyHttpServer::Trickle(qint64 bytes, int intervalMs) {
    // A chunk size of zero or less restores the send-at-once path in Serve. The setting applies
    // only to requests served later.
    chunk_ = bytes;
    intervalMs_ = intervalMs;
}

void OneBodyHttpServer::Serve(QTcpSocket* socket) {
    // Content-Length is the full body size even when the body is trickled, and Connection: close
    // tells the client that the socket ends after one response.
    const QByteArray head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n"
        "Content-Length: " +
        QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (chunk_ <= 0) {
        socket->write(body_);
        socket->disconnectFromHost();
        return;
    }
    // Parenting the timer to the socket destroys it along with the socket.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qint64>(0);
    // The body is copied at serve time, so a later SetBody does not change a response that is
    // still being sent.
    const QByteArray body = body_;
    // For a 10-byte body and chunk 4, the ticks write bytes 0-3, 4-7 and 8-9 (mid clips the last
    // one). `sent` then reaches 12, which is at least 10, so the timer stops. An empty body writes
    // nothing on the first tick and disconnects. The first chunk leaves only after one interval.
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body, chunk = chunk_] {
        socket->write(body.mid(*sent, chunk));
        *sent += chunk;
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(intervalMs_);
}

}  // namespace qvplayer::ui::test
