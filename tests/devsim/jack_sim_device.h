#pragma once

#include "tests/sim/sim_device.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

#include <jack/ringbuffer.h>
#include <jack/types.h>

// A simulated device as a JACK client with one MIDI input and one MIDI output port. The realtime
// callback only moves bytes through lock-free ring buffers; the protocol runs on the caller's thread.
class JackSimDevice
{
public:
    explicit JackSimDevice(SimDevice &device);
    ~JackSimDevice();
    JackSimDevice(const JackSimDevice &) = delete;
    JackSimDevice &operator=(const JackSimDevice &) = delete;

    // Opens the client under exactly this name; false with a reason.
    bool open(const std::string &clientName, std::string *error);
    // Answers requests until stop() is called (from any thread or a signal handler).
    void run();
    void stop();
    void close();
    // Sends bytes as if the device had sent them of its own accord (from any thread).
    void sendFromDevice(Bytes bytes);

    // Whether the JACK server went away (the run then ends on its own).
    bool serverGone() const { return m_serverGone; }
    // Messages lost because the input ring was full.
    std::uint64_t dropped() const { return m_dropped; }

private:
    static int onProcess(jack_nframes_t frames, void *self);
    void receiveEvents(jack_nframes_t frames);
    void sendEvents(jack_nframes_t frames);
    void queueReply(const Bytes &event);

    SimDevice &m_device;
    jack_client_t *m_client = nullptr;
    jack_port_t *m_in = nullptr;
    jack_port_t *m_out = nullptr;
    jack_ringbuffer_t *m_inRing = nullptr;
    jack_ringbuffer_t *m_outRing = nullptr;
    std::counting_semaphore<> m_wake{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_serverGone{false};
    std::atomic<std::uint64_t> m_dropped{0};
    // Bytes to send on the device's own account; the run thread alone writes the output ring.
    std::mutex m_ownMutex;
    std::vector<Bytes> m_own;
    // The message being sent over several events when it does not fit one; touched only by the callback.
    std::vector<std::uint8_t> m_sending;
    std::size_t m_sendingSize = 0;
    std::size_t m_sendingAt = 0;
};
