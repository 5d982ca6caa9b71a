#include "support/loopback_proxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

namespace zelvor::test {

struct LoopbackProxy::Impl {
    explicit Impl(quint16 target) : target_port(target) {}

    // The proxy's thread only.
    void setup()
    {
        server = new QTcpServer(home);
        QObject::connect(server, &QTcpServer::newConnection, home, [this] {
            while (QTcpSocket* client = server->nextPendingConnection())
                accept(client);
        });
        server->listen(QHostAddress::LocalHost, 0);
        port = server->serverPort();
    }

    void accept(QTcpSocket* client)
    {
        ++connection_count;
        auto* upstream = new QTcpSocket(client);
        auto pipe = [this](QTcpSocket* from, QTcpSocket* to) {
            QObject::connect(from, &QTcpSocket::readyRead, from, [this, from, to] {
                const QByteArray bytes = from->readAll();
                if (!stalled.load())
                    to->write(bytes);
            });
        };
        pipe(client, upstream);
        pipe(upstream, client);
        // Either side's end ends the other, unless the network "died" first.
        QObject::connect(client, &QTcpSocket::disconnected, upstream, [this, upstream] {
            if (!stalled.load())
                upstream->disconnectFromHost();
        });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, [this, client] {
            if (!stalled.load())
                client->disconnectFromHost();
        });
        upstream->connectToHost(QHostAddress::LocalHost, target_port);
    }

    quint16 target_port;
    QThread thread;
    QObject* home = nullptr;
    QTcpServer* server = nullptr;
    quint16 port = 0;
    std::atomic<bool> stalled{false};
    std::atomic<int> connection_count{0};
};

LoopbackProxy::LoopbackProxy(quint16 target_port) : impl_(std::make_unique<Impl>(target_port))
{
    impl_->home = new QObject;
    impl_->home->moveToThread(&impl_->thread);
    impl_->thread.start();
    Impl* impl = impl_.get();
    QMetaObject::invokeMethod(impl->home, [impl] { impl->setup(); }, Qt::BlockingQueuedConnection);
}

LoopbackProxy::~LoopbackProxy()
{
    Impl* impl = impl_.get();
    QMetaObject::invokeMethod(
        impl->home,
        [impl] {
            delete impl->server;  // and every connection, with its upstream
            impl->server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    impl->thread.quit();
    impl->thread.wait();
    delete impl->home;
}

quint16 LoopbackProxy::port() const
{
    return impl_->port;
}

void LoopbackProxy::stall()
{
    impl_->stalled.store(true);
}

void LoopbackProxy::resume()
{
    impl_->stalled.store(false);
}

int LoopbackProxy::connections() const
{
    return impl_->connection_count.load();
}

}  // namespace zelvor::test
