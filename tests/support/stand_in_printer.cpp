#include "support/stand_in_printer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <map>
#include <mutex>

namespace zelvor::test {

QByteArray host_status_reply(const StandInState& state)
{
    auto flag = [](bool on) { return on ? "1" : "0"; };
    QByteArray reply;
    reply += "\x02" "030,";
    reply += flag(state.paper_out);
    reply += ",";
    reply += flag(state.paused);
    reply += ",1679,000,";
    reply += flag(state.buffer_full);
    reply += ",";
    reply += flag(state.diagnostic_mode);
    reply += ",";
    reply += flag(state.partial_format);
    reply += ",000,";
    reply += flag(state.corrupt_ram);
    reply += ",";
    reply += flag(state.under_temperature);
    reply += ",";
    reply += flag(state.over_temperature);
    reply += "\x03\r\n";
    reply += "\x02" "001,0,";
    reply += flag(state.head_open);
    reply += ",";
    reply += flag(state.ribbon_out);
    reply += ",";
    reply += flag(state.thermal_transfer);
    reply += ",2,6,";
    reply += flag(state.label_waiting);
    reply += ",00000000,1,000\x03\r\n";
    reply += "\x02" "1234,0\x03\r\n";
    return reply;
}

bool eventually(const std::function<bool()>& condition, int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout_ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

struct StandInPrinter::Impl {
    struct Connection {
        std::size_t stream = 0;  // index into streams
        qsizetype scanned = 0;   // bytes of the stream looked at for commands
        int formats = 0;
        bool stalled = false;
        bool dropped = false;
    };

    explicit Impl(StandInBehaviour given) : behaviour(std::move(given)), state(behaviour.state) {}

    // Runs on the printer's thread.
    void setup()
    {
        server = new QTcpServer(home);
        server->listen(QHostAddress::LocalHost, 0);
        port = server->serverPort();
        if (behaviour.refuse) {
            server->close();
            return;
        }
        QObject::connect(server, &QTcpServer::newConnection, home, [this] {
            while (QTcpSocket* socket = server->nextPendingConnection()) {
                {
                    std::lock_guard lock(mutex);
                    streams.emplace_back();
                    ++connection_count;
                    open[socket].stream = streams.size() - 1;
                }
                QObject::connect(socket, &QIODevice::readyRead, home, [this, socket] { take(socket); });
                take(socket);
            }
        });
    }

    QByteArray& stream_of(const Connection& connection) { return streams[connection.stream]; }

    // Reads what the limits allow, then acts on the commands in it.
    void take(QTcpSocket* socket)
    {
        Connection& connection = open[socket];
        if (connection.stalled || connection.dropped)
            return;
        qint64 allowed = socket->bytesAvailable();
        const qint64 have = stream_of(connection).size();
        if (behaviour.drop_after_bytes)
            allowed = std::min(allowed, *behaviour.drop_after_bytes - have);
        if (behaviour.stall_after_bytes)
            allowed = std::min(allowed, *behaviour.stall_after_bytes - have);
        if (allowed > 0) {
            const QByteArray chunk = socket->read(allowed);
            std::lock_guard lock(mutex);
            stream_of(connection) += chunk;
        }
        act_on_commands(socket, connection);
        if (connection.dropped || connection.stalled)
            return;
        const qint64 now = stream_of(connection).size();
        if (behaviour.drop_after_bytes && now >= *behaviour.drop_after_bytes)
            drop(socket, connection);
        else if (behaviour.stall_after_bytes && now >= *behaviour.stall_after_bytes)
            stall(socket, connection);
    }

    void drop(QTcpSocket* socket, Connection& connection)
    {
        connection.dropped = true;
        socket->abort();
    }

    // Qt stops reading from the system once its buffer is full: the connection's window closes.
    void stall(QTcpSocket* socket, Connection& connection)
    {
        connection.stalled = true;
        socket->setReadBufferSize(1);
    }

    void act_on_commands(QTcpSocket* socket, Connection& connection)
    {
        static const QByteArray commands[] = {"^XZ", "~HS", "~JA"};
        while (true) {
            const QByteArray& stream = stream_of(connection);
            qsizetype first = -1;
            int which = -1;
            for (int i = 0; i < 3; ++i) {
                const qsizetype at = stream.indexOf(commands[i], connection.scanned);
                if (at >= 0 && (first < 0 || at < first)) {
                    first = at;
                    which = i;
                }
            }
            if (first < 0) {
                connection.scanned = std::max(connection.scanned, stream.size() - 2);
                return;
            }
            const qsizetype end = first + 3;
            connection.scanned = end;
            if (which == 0) {
                ++connection.formats;
                if (behaviour.state_changes_after_formats && connection.formats == *behaviour.state_changes_after_formats)
                    state = behaviour.later_state;
                const bool drop_now = behaviour.drop_after_formats && connection.formats == *behaviour.drop_after_formats;
                const bool stall_now =
                    behaviour.stall_after_formats && connection.formats == *behaviour.stall_after_formats;
                if (drop_now || stall_now) {
                    // What came after the format was never read.
                    {
                        std::lock_guard lock(mutex);
                        stream_of(connection).truncate(end);
                    }
                    if (drop_now)
                        drop(socket, connection);
                    else
                        stall(socket, connection);
                    return;
                }
            } else if (which == 1) {
                {
                    std::lock_guard lock(mutex);
                    ++status_question_count;
                }
                const bool odd = behaviour.odd_reply && (!behaviour.odd_reply_after_formats ||
                                                         connection.formats >= *behaviour.odd_reply_after_formats);
                if (!state.silent)
                    socket->write(odd ? *behaviour.odd_reply : host_status_reply(state));
                if (odd && behaviour.close_after_odd_reply) {
                    connection.dropped = true;
                    socket->disconnectFromHost();
                    return;
                }
            } else {
                std::lock_guard lock(mutex);
                ++clear_count;
            }
        }
    }

    StandInBehaviour behaviour;
    StandInState state;
    QThread thread;
    QObject* home = nullptr;
    QTcpServer* server = nullptr;
    quint16 port = 0;
    std::map<QTcpSocket*, Connection> open;  // the printer's thread only

    mutable std::mutex mutex;  // guards what the test reads
    std::vector<QByteArray> streams;
    int connection_count = 0;
    int status_question_count = 0;
    int clear_count = 0;
};

StandInPrinter::StandInPrinter(StandInBehaviour behaviour) : impl_(std::make_unique<Impl>(std::move(behaviour)))
{
    impl_->home = new QObject;
    impl_->home->moveToThread(&impl_->thread);
    impl_->thread.start();
    Impl* impl = impl_.get();
    QMetaObject::invokeMethod(impl->home, [impl] { impl->setup(); }, Qt::BlockingQueuedConnection);
}

StandInPrinter::~StandInPrinter()
{
    Impl* impl = impl_.get();
    QMetaObject::invokeMethod(
        impl->home,
        [impl] {
            delete impl->server;  // and the connections it accepted
            impl->server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    impl->thread.quit();
    impl->thread.wait();
    delete impl->home;
}

quint16 StandInPrinter::port() const
{
    return impl_->port;
}

std::string StandInPrinter::address() const
{
    return "127.0.0.1:" + std::to_string(impl_->port);
}

QByteArray StandInPrinter::received() const
{
    std::lock_guard lock(impl_->mutex);
    QByteArray all;
    for (const QByteArray& stream : impl_->streams)
        all += stream;
    return all;
}

std::vector<std::string> StandInPrinter::formats() const
{
    std::vector<std::string> found;
    std::lock_guard lock(impl_->mutex);
    for (const QByteArray& stream : impl_->streams) {
        qsizetype position = 0;
        while (true) {
            const qsizetype start = stream.indexOf("^XA", position);
            if (start < 0)
                break;
            const qsizetype end = stream.indexOf("^XZ", start);
            if (end < 0)
                break;
            found.push_back(stream.mid(start, end + 3 - start).toStdString());
            position = end + 3;
        }
    }
    return found;
}

int StandInPrinter::status_questions() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->status_question_count;
}

int StandInPrinter::connections() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->connection_count;
}

int StandInPrinter::buffer_clears() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->clear_count;
}

}  // namespace zelvor::test
