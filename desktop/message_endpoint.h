#pragma once

#include "window_message.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace desktop {
class FrameReader;
}

namespace desktop {

// Where the endpoint of a window class lives: the user's runtime directory.
QString EndpointPath(const QString& windowClass);

// Receives the window messages that other programs send to a window class.
class MessageServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<std::uint32_t(const WindowMessage&, SenderId)>;
    using ClosedHandler = std::function<void(SenderId)>;
    enum class ListenResult { Listening, AnotherRunning, Failed };

    explicit MessageServer(QString windowClass, QObject* parent = nullptr);
    ~MessageServer() override;

    // Claims the endpoint unless a running copy answers on it; a stale socket
    // that nobody answers is removed.
    ListenResult Listen();
    void SetHandler(Handler handler);
    // Told when a sender's connection has closed, after its last message.
    void SetClosedHandler(ClosedHandler handler);
    QString ErrorText() const;

private:
    void Accept();
    void Serve(QLocalSocket& socket, FrameReader& reader);

    QString windowClass_;
    QLocalServer* server_;
    Handler handler_;
    ClosedHandler closedHandler_;
};

// Sends window messages to the window class over one connection, waiting for each answer.
class MessageClient {
public:
    explicit MessageClient(QString windowClass);
    ~MessageClient();

    bool Connect();
    std::optional<std::uint32_t> Send(const WindowMessage& message);
    QString ErrorText() const { return error_; }

private:
    QString windowClass_;
    std::unique_ptr<QLocalSocket> socket_;
    QString error_;
};

}  // namespace desktop
