#pragma once
// A stand-in for the network between a station and its server: a TCP proxy on
// 127.0.0.1 (a free port) that forwards every byte both ways to a port on
// 127.0.0.1 until it is told to stall. Then it keeps every connection open and
// forwards nothing more, in either direction, as a network that died without
// a word: no reset, no end, no answer. It runs on a thread of its own.

#include <QtGlobal>

#include <memory>

namespace zelvor::test {

class LoopbackProxy {
public:
    explicit LoopbackProxy(quint16 target_port);
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    quint16 port() const;
    // From now on nothing is forwarded; bytes that arrive are dropped.
    void stall();
    // Forwarding again (the bytes dropped meanwhile stay lost).
    void resume();
    // Connections accepted so far.
    int connections() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelvor::test
