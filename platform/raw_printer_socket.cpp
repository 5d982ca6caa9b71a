#include "platform/raw_printer_socket.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

namespace zelvor {

namespace {

std::string seconds_text(int milliseconds)
{
    const int tenths = (milliseconds + 50) / 100;
    // Appended rather than "," + text: g++ 12 at -O3 warns falsely inside that operator.
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text.append(",").append(std::to_string(tenths % 10));
    return text.append(" s");
}

}  // namespace

RawPrinterSocket::RawPrinterSocket() : socket_(std::make_unique<QTcpSocket>())
{
    // A printer on the local network is reached directly, whatever proxy the system names.
    socket_->setProxy(QNetworkProxy::NoProxy);
}

RawPrinterSocket::~RawPrinterSocket()
{
    socket_->abort();
}

bool RawPrinterSocket::wait_until(const std::function<bool()>& done, int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = timeout_ms - clock.elapsed();
        if (left <= 0)
            return false;
        // Every signal of the socket and the timer ends one round; the condition is checked again.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTcpSocket* socket = socket_.get();
        QObject::connect(socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::stateChanged, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QIODevice::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QIODevice::bytesWritten, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(left));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void RawPrinterSocket::fail_from_socket(PrinterSocketError::Kind fallback, const std::string& fallback_reason)
{
    using Kind = PrinterSocketError::Kind;
    const QAbstractSocket::SocketError error = socket_->error();
    socket_->abort();
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        throw PrinterSocketError(Kind::refused, "drukarka odrzuciła połączenie (na tym porcie nic nie nasłuchuje)");
    case QAbstractSocket::HostNotFoundError:
        throw PrinterSocketError(Kind::host_not_found, "w sieci nie ma urządzenia o tej nazwie");
    case QAbstractSocket::RemoteHostClosedError:
        throw PrinterSocketError(Kind::dropped, "drukarka zamknęła połączenie");
    case QAbstractSocket::NetworkError:
        throw PrinterSocketError(Kind::dropped, "błąd sieci (połączenie przerwane albo sieć nieosiągalna)");
    case QAbstractSocket::SocketAccessError:
        throw PrinterSocketError(Kind::other, "brak uprawnień do połączenia sieciowego");
    case QAbstractSocket::SocketResourceError:
        throw PrinterSocketError(Kind::other, "brak zasobów systemu na połączenie sieciowe");
    default:
        break;
    }
    throw PrinterSocketError(fallback, fallback_reason);
}

void RawPrinterSocket::connect_to(const QString& host, quint16 port, int timeout_ms)
{
    unread_.clear();
    socket_->abort();
    socket_->connectToHost(host, port);
    const bool settled = wait_until(
        [this] {
            const auto state = socket_->state();
            return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
        },
        timeout_ms);
    if (!settled) {
        socket_->abort();
        throw PrinterSocketError(PrinterSocketError::Kind::connect_timeout,
                                 "brak odpowiedzi na próbę połączenia w ciągu " + seconds_text(timeout_ms));
    }
    if (socket_->state() != QAbstractSocket::ConnectedState)
        fail_from_socket(PrinterSocketError::Kind::other, "nie udało się nawiązać połączenia");
    // Small commands (the status question) go out at once instead of waiting for more bytes.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void RawPrinterSocket::write_all(const QByteArray& bytes, int stall_timeout_ms)
{
    if (socket_->state() != QAbstractSocket::ConnectedState)
        fail_from_socket(PrinterSocketError::Kind::dropped, "połączenie z drukarką zostało przerwane");
    if (socket_->write(bytes) != bytes.size())
        fail_from_socket(PrinterSocketError::Kind::dropped, "połączenie z drukarką zostało przerwane");
    while (socket_->bytesToWrite() > 0) {
        const qint64 queued = socket_->bytesToWrite();
        const bool moved = wait_until(
            [this, queued] {
                return socket_->bytesToWrite() < queued || socket_->state() != QAbstractSocket::ConnectedState;
            },
            stall_timeout_ms);
        if (socket_->state() != QAbstractSocket::ConnectedState)
            fail_from_socket(PrinterSocketError::Kind::dropped, "połączenie z drukarką zostało przerwane");
        if (!moved) {
            socket_->abort();
            throw PrinterSocketError(PrinterSocketError::Kind::stalled,
                                     "drukarka nie przyjmuje danych od " + seconds_text(stall_timeout_ms));
        }
    }
}

QByteArray RawPrinterSocket::read_reply(const std::function<bool(const QByteArray&)>& complete, int timeout_ms)
{
    auto take_available = [this] {
        if (socket_->bytesAvailable() > 0)
            unread_ += socket_->readAll();
    };
    take_available();
    wait_until(
        [&] {
            take_available();
            return complete(unread_) || socket_->state() != QAbstractSocket::ConnectedState;
        },
        timeout_ms);
    take_available();
    if (complete(unread_)) {
        QByteArray reply;
        reply.swap(unread_);
        return reply;
    }
    if (socket_->state() != QAbstractSocket::ConnectedState)
        fail_from_socket(PrinterSocketError::Kind::dropped, "połączenie z drukarką zostało przerwane");
    throw PrinterSocketError(PrinterSocketError::Kind::stalled,
                             "brak odpowiedzi drukarki w ciągu " + seconds_text(timeout_ms));
}

void RawPrinterSocket::close(int timeout_ms)
{
    if (socket_->state() == QAbstractSocket::UnconnectedState)
        return;
    socket_->disconnectFromHost();
    wait_until([this] { return socket_->state() == QAbstractSocket::UnconnectedState; }, timeout_ms);
    socket_->abort();
}

}  // namespace zelvor
