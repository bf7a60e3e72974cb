/*
 * Carries window messages between programs of one user over a local socket. MessageClient writes
 * one frame and blocks until the result is back; MessageServer cuts the bytes of each connection
 * into frames, calls the handler and writes its result. Listen uses a client itself to find out
 * whether another copy answers. Handlers run from socket signals, so a slow one holds up the other
 * connections.
 */
#include "message_endpoint.h"

#include "frame.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace desktop {
namespace {

constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 30000;

// Asks the kernel which user is at the other end; a failed query counts as a stranger.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

// Per connection: the bytes not yet cut into frames.
class Connection : public QObject {
public:
    // Child of its socket, so the reader is destroyed together with it.
    explicit Connection(QObject* socket) : QObject(socket) {}
    FrameReader reader;
};

}  // namespace

QString EndpointPath(const QString& windowClass) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(windowClass);
}

MessageServer::MessageServer(QString windowClass, QObject* parent)
    : QObject(parent), windowClass_(std::move(windowClass)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &MessageServer::Accept);
}

MessageServer::~MessageServer() = default;

MessageServer::ListenResult MessageServer::Listen() {
    MessageClient probe(windowClass_);
    if (probe.Connect()) {
        // Only the presence of an answer counts, so a result of 0 also means another copy is
        // running. A connection without an answer is treated like no connection.
        if (probe.Send(WindowMessage{WM_NULL, 0, 0, {}})) return ListenResult::AnotherRunning;
    }
    const QString path = EndpointPath(windowClass_);
    QLocalServer::removeServer(path);
    return server_->listen(path) ? ListenResult::Listening : ListenResult::Failed;
}

void MessageServer::SetHandler(Handler handler) { handler_ = std::move(handler); }

void MessageServer::SetClosedHandler(ClosedHandler handler) { closedHandler_ = std::move(handler); }

QString MessageServer::ErrorText() const { return server_->errorString(); }

void MessageServer::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // deleteLater keeps the socket alive until control is back in the event loop, so the
        // closed handler and a running Serve can still use it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            // Refused before the closed handler is connected, which therefore hears nothing of
            // such a sender.
            socket->abort();
            continue;
        }
        auto* connection = new Connection(socket);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            if (closedHandler_) closedHandler_(reinterpret_cast<SenderId>(socket));
        });
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, connection] { Serve(*socket, connection->reader); });
        // Bytes may already be waiting from before readyRead was connected, and the signal would
        // come only with further ones.
        Serve(*socket, connection->reader);
    }
}

void MessageServer::Serve(QLocalSocket& socket, FrameReader& reader) {
    const QByteArray bytes = socket.readAll();
    reader.Append(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    WindowMessage message;
    for (;;) {
        const FrameReader::State state = reader.Next(message);
        if (state == FrameReader::State::NeedMore) return;
        if (state == FrameReader::State::TooLarge) {
            socket.abort();
            return;
        }
        // Without a handler the sender still gets 0, because it waits for an answer to each
        // message. The socket's address is the sender id, the same value the closed handler
        // receives.
        const std::uint32_t result = handler_ ? handler_(message, reinterpret_cast<SenderId>(&socket)) : 0;
        const auto answer = EncodeResult(result);
        socket.write(reinterpret_cast<const char*>(answer.data()), static_cast<qint64>(answer.size()));
    }
}

MessageClient::MessageClient(QString windowClass) : windowClass_(std::move(windowClass)) {}

MessageClient::~MessageClient() = default;

bool MessageClient::Connect() {
    socket_ = std::make_unique<QLocalSocket>();
    socket_->connectToServer(EndpointPath(windowClass_));
    if (socket_->waitForConnected(kConnectMs)) return true;
    error_ = socket_->errorString();
    return false;
}

// Needs an earlier Connect, which creates the socket.
std::optional<std::uint32_t> MessageClient::Send(const WindowMessage& message) {
    const std::vector<std::uint8_t> frame = EncodeFrame(message);
    socket_->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    if (!socket_->waitForBytesWritten(kAnswerMs)) {
        error_ = socket_->errorString();
        return std::nullopt;
    }
    // The answer may arrive in pieces; each wait gets the full kAnswerMs anew.
    while (socket_->bytesAvailable() < static_cast<qint64>(kResultSize)) {
        if (!socket_->waitForReadyRead(kAnswerMs)) {
            error_ = socket_->state() == QLocalSocket::ConnectedState
                         ? socket_->errorString()
                         : QStringLiteral("connection closed without an answer");
            return std::nullopt;
        }
    }
    std::array<std::uint8_t, kResultSize> answer{};
    socket_->read(reinterpret_cast<char*>(answer.data()), static_cast<qint64>(answer.size()));
    return DecodeResult(answer);
}

}  // namespace desktop
