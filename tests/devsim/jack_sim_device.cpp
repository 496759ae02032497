/*
 * Carries MIDI between JACK and a SimDevice over two lock-free rings, each with one writing and
 * one reading thread. The process callback stores incoming events in the input ring and wakes
 * run(), which feeds them to the device and queues its replies on the output ring for the callback
 * to send in a later or the same period. Call open() before run(), and close() only once run() has
 * returned, because close() frees the rings that run() uses.
 */
#include "tests/devsim/jack_sim_device.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Must hold more than kLargestMessage plus its length, or queueReply() would wait for room that
// can never come. Three full pieces of 65,540 bytes fit in these 262,144; a fourth does not.
constexpr std::size_t kRingSize = 1 << 18;
// No message of the protocol comes near this; a longer one travels in pieces of this size.
constexpr std::size_t kLargestMessage = 64 * 1024;

using Length = std::uint32_t;

// Messages travel as a length and the bytes. A message is taken only once all of it is in the ring:
// then its length is consumed and its bytes are next.
bool takeMessage(jack_ringbuffer_t *ring, Length *length)
{
    const std::size_t available = jack_ringbuffer_read_space(ring);
    if (available < sizeof *length)
        return false;
    // Peeks rather than reads, so a message whose bytes are still being written keeps its length
    // in the ring and the next call finds it again.
    jack_ringbuffer_peek(ring, reinterpret_cast<char *>(length), sizeof *length);
    if (available < sizeof *length + *length)
        return false;
    jack_ringbuffer_read_advance(ring, sizeof *length);
    return true;
}

} // namespace

JackSimDevice::JackSimDevice(SimDevice &device) : m_device(device)
{
    // Allocated up front so the realtime callback never allocates. queueReply() caps each piece at
    // this size, so the read in sendEvents() cannot overrun it.
    m_sending.resize(kLargestMessage);
}

JackSimDevice::~JackSimDevice()
{
    close();
}

bool JackSimDevice::open(const std::string &clientName, std::string *error)
{
    jack_status_t status{};
    // With the exact-name option a taken name fails the open; without it JACK would pick a
    // different name, and tests looking for the device by name would miss it.
    m_client = jack_client_open(clientName.c_str(), JackOptions(JackNoStartServer | JackUseExactName), &status);
    if (!m_client) {
        *error = (status & JackNameNotUnique) ? "the client name is taken" : "no JACK server";
        return false;
    }
    m_inRing = jack_ringbuffer_create(kRingSize);
    m_outRing = jack_ringbuffer_create(kRingSize);
    m_in = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    m_out = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!m_inRing || !m_outRing || !m_in || !m_out) {
        *error = "cannot make the ports";
        close();
        return false;
    }
    // Locked in memory so that the callback does not stall on a page fault.
    jack_ringbuffer_mlock(m_inRing);
    jack_ringbuffer_mlock(m_outRing);
    // Callbacks have to be registered before activation, and the rings and ports must exist by
    // then, since the callback may run as soon as the client is active.
    jack_set_process_callback(m_client, &JackSimDevice::onProcess, this);
    jack_on_shutdown(
        m_client,
        [](void *self) {
            auto *device = static_cast<JackSimDevice *>(self);
            // Set before stop(), so serverGone() is already true when run() returns because of it.
            device->m_serverGone = true;
            device->stop();
        },
        this);
    if (jack_activate(m_client) != 0) {
        *error = "cannot activate the client";
        close();
        return false;
    }
    return true;
}

void JackSimDevice::close()
{
    // A client whose server is gone is left alone: libjack cannot close it safely.
    if (m_client && m_serverGone)
        m_client = nullptr;
    if (m_client) {
        // Deactivating first ends the callbacks, which use the rings freed below. Pointers are
        // cleared on the way, so the destructor may call close() again.
        jack_deactivate(m_client);
        jack_client_close(m_client);
        m_client = nullptr;
    }
    if (m_inRing)
        jack_ringbuffer_free(std::exchange(m_inRing, nullptr));
    if (m_outRing)
        jack_ringbuffer_free(std::exchange(m_outRing, nullptr));
}

int JackSimDevice::onProcess(jack_nframes_t frames, void *self)
{
    auto *device = static_cast<JackSimDevice *>(self);
    device->receiveEvents(frames);
    device->sendEvents(frames);
    return 0;
}

void JackSimDevice::receiveEvents(jack_nframes_t frames)
{
    void *buffer = jack_port_get_buffer(m_in, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    bool any = false;
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        const Length length = Length(event.size);
        // Room is checked for length and bytes together: a message goes in whole or is counted as
        // dropped, and the ring never holds half a record.
        if (jack_ringbuffer_write_space(m_inRing) < sizeof length + length) {
            ++m_dropped;
            continue;
        }
        jack_ringbuffer_write(m_inRing, reinterpret_cast<const char *>(&length), sizeof length);
        jack_ringbuffer_write(m_inRing, reinterpret_cast<const char *>(event.buffer), length);
        any = true;
    }
    // One release serves all events of the period, as run() empties the ring each time it wakes.
    if (any)
        m_wake.release();
}

void JackSimDevice::sendEvents(jack_nframes_t frames)
{
    void *buffer = jack_port_get_buffer(m_out, frames);
    // JACK wants the output buffer cleared in every period, even one with nothing to send.
    jack_midi_clear_buffer(buffer);
    for (;;) {
        // Equal at the start (both 0) and after a finished message; otherwise the rest of the last
        // message goes first.
        if (m_sendingAt == m_sendingSize) {
            Length length = 0;
            if (!takeMessage(m_outRing, &length))
                return;
            jack_ringbuffer_read(m_outRing, reinterpret_cast<char *>(m_sending.data()), length);
            m_sendingSize = length;
            m_sendingAt = 0;
        }
        // A message that does not fit the rest of this period's buffer goes out in pieces.
        const std::size_t room = jack_midi_max_event_size(buffer);
        if (room == 0)
            return;
        // With room for 4,096 bytes per period, a 10,000-byte message leaves as 4,096, 4,096 and
        // 1,808.
        const std::size_t piece = std::min(room, m_sendingSize - m_sendingAt);
        if (jack_midi_event_write(buffer, 0, m_sending.data() + m_sendingAt, piece) != 0)
            return;
        m_sendingAt += piece;
    }
}

void JackSimDevice::queueReply(const Bytes &event)
{
    // A 100,000-byte event is queued as 65,536 and 34,464 bytes, each with its own length; an
    // empty event queues nothing.
    for (std::size_t at = 0; at < event.size(); at += kLargestMessage) {
        const Length length = Length(std::min(kLargestMessage, event.size() - at));
        while (jack_ringbuffer_write_space(m_outRing) < sizeof length + length) {
            // Without this check a callback that no longer drains the ring would keep run() here
            // for good. The rest of the event is given up.
            if (m_stop)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        jack_ringbuffer_write(m_outRing, reinterpret_cast<const char *>(&length), sizeof length);
        jack_ringbuffer_write(m_outRing, reinterpret_cast<const char *>(event.data() + at), length);
    }
}

void JackSimDevice::sendFromDevice(Bytes bytes)
{
    {
        const std::lock_guard lock(m_ownMutex);
        m_own.push_back(std::move(bytes));
    }
    m_wake.release();
}

void JackSimDevice::run()
{
    std::vector<std::uint8_t> chunk;
    while (!m_stop) {
        (void)m_wake.try_acquire_for(std::chrono::milliseconds(100));
        std::vector<Bytes> own;
        {
            const std::lock_guard lock(m_ownMutex);
            // Swapped out under the lock, so sendFromDevice() is not held up while queueReply()
            // waits for room.
            own.swap(m_own);
        }
        for (const Bytes &event : own)
            queueReply(event);
        for (;;) {
            Length length = 0;
            if (!takeMessage(m_inRing, &length))
                break;
            chunk.resize(length);
            jack_ringbuffer_read(m_inRing, reinterpret_cast<char *>(chunk.data()), length);
            for (const Bytes &event : m_device.receive(chunk))
                queueReply(event);
        }
    }
}

void JackSimDevice::stop()
{
    // Set before the release, so the woken run() sees it. Nothing clears it again: a later run()
    // returns at once.
    m_stop = true;
    m_wake.release();
}
