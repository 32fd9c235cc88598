#pragma once

// Fixtures shared by the desktop-program tests: a small MP4 made with ffmpeg and a loopback HTTP
// server that answers every request with one body and status 200, ignoring ranges, as the
// playback server does.
#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace qvplayer::ui::test {

// Writes an H.264/AAC MP4 of `seconds` seconds (index at the end of the file) to `path`.
// Returns an empty string on success, else what went wrong.
QString MakeMp4(const QString& path, int seconds);

class OneBodyHttpServer : public QObject {
    Q_OBJECT
public:
    explicit OneBodyHttpServer(QByteArray body, QObject* parent = nullptr);

    // Listens on 127.0.0.1 at a free port.
    bool Start();
    [[nodiscard]] QString Url(const QString& path = QStringLiteral("/player")) const;
    // Sends the body in chunks of `bytes` every `intervalMs` instead of at once.
    void Trickle(qint64 bytes, int intervalMs);
    void SetBody(QByteArray body) { body_ = std::move(body); }
    [[nodiscard]] int Requests() const noexcept { return requests_; }
    [[nodiscard]] int OpenConnections() const noexcept { return open_; }

private:
    void Serve(QTcpSocket* socket);

    QTcpServer server_;
    QByteArray body_;
    qint64 chunk_ = 0;
    int intervalMs_ = 0;
    int requests_ = 0;
    int open_ = 0;
};

}  // namespace qvplayer::ui::test
