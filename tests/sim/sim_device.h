#pragma once

#include "lib/core/bytes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// A device that speaks the SysEx protocol over its own memory: identity, read, write, commit, erase.
// It holds no timers: whoever carries its MIDI (in process or over JACK) applies the delay.
class SimDevice
{
public:
    struct Request {
        std::uint8_t command = 0;
        std::uint8_t region = 0;
        std::uint32_t address = 0;
        std::uint32_t count = 0;
        Bytes data; // the bytes of a write
        Bytes packet;
    };

    struct Faults {
        bool silent = false;           // answers nothing
        bool noIdentity = false;       // answers everything but the identity query
        int delayMs = 0;               // answers this late
        bool holdAll = false;          // every reply waits until the carrier is told to release it
        bool badChecksum = false;      // identity and read replies carry a wrong checksum
        bool failStatus = false;       // write, commit and erase answer status 1
        int splitInto = 1;             // each reply travels as this many events
        bool realtimeBetween = false;  // F8 (clock) bytes inside the reply's SysEx
        bool foreignSysexFirst = false; // another device's SysEx arrives just before the reply (the carrier sends it)
        bool ownSysexFirst = false;     // this device sends a SysEx of its own (not a protocol reply) just before the reply
    };

    // A read answered with a malformed reply: how it is wrong, and which reads it hits.
    struct MalformedRead {
        enum Kind {
            ShortByOne, // well formed, one byte fewer than asked
            EchoOnly,   // its echo without the bytes it asked for
        };
        Kind kind;
        std::optional<std::uint8_t> region; // reads of any region when none
        int k = 1;                          // the k-th such read (1 = the next one)
        bool onward = false;                // and every one after it
    };

    static constexpr std::uint32_t kSectorSize = 4096;

    explicit SimDevice(QString portName, QString identity = {});

    const QString &portName() const { return m_portName; }
    // The identity reply's text, "name_version".
    void setIdentity(const QString &text) { m_identity = text; }

    // A window of memory at an address of a region, filled with zeros.
    void addWindow(std::uint8_t region, std::uint32_t address, std::uint32_t size);
    void addRegion(std::uint8_t region, std::uint32_t size) { addWindow(region, 0, size); }
    // Preloads bytes; false when they do not lie inside one window.
    bool load(std::uint8_t region, std::uint32_t address, const Bytes &bytes);
    // None when the range is not inside one window.
    std::optional<Bytes> memory(std::uint8_t region, std::uint32_t address, std::uint32_t count) const;

    Faults faults;
    // The k-th request (1 = the next one) of the command to the region answers status 1 instead.
    void failRequest(std::uint8_t command, std::uint8_t region, int k = 1);
    // When a held reply goes out. A device answers in order: a reply held back holds back every one after it.
    enum class Hold {
        None,
        // When the next request reaches the device, just before that request is answered. The link sends one
        // request at a time, so by then it has taken another reply for this request or given it up.
        UntilNextRequest,
        // When the test tells the carrier to release it.
        UntilReleased,
    };
    // When the reply goes out a second time.
    enum class Repeat {
        Now,           // just after the first, as a message of its own
        OnNextRequest, // when the next request reaches the device, while that request listens
    };

    // In the timing plans below, k counts the requests of that command to that region that the device
    // answers (one that a silent device ignores is not counted).
    // The k-th request of the command to the region is answered this much later than the others (it is
    // applied at once, as a device that is slow to confirm). For a device that is only slow: where a reply
    // must come after some other event, hold it instead, so that a busy machine cannot change the order.
    void delayReply(std::uint8_t command, std::uint8_t region, int ms, int k = 1);
    // The reply to the k-th request of the command to the region is held back (the request is applied at once).
    void holdReply(std::uint8_t command, std::uint8_t region, Hold hold, int k = 1);
    // The reply to the k-th request of the command to the region is sent a second time.
    void repeatReply(std::uint8_t command, std::uint8_t region, Repeat when, int k = 1);
    // The k-th request of the command to the region is applied but never answered.
    void dropReply(std::uint8_t command, std::uint8_t region, int k = 1);
    // Plans a malformed reply for the reads the fault names.
    void malformRead(MalformedRead fault);
    // After a write that covers the address of the region has been applied, runs the action.
    void onWrite(std::uint8_t region, std::uint32_t address, std::function<void()> action);

    const std::vector<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    int commits(std::uint8_t region) const;

    // A SysEx message that is not a protocol packet, as a device sends for its own reasons.
    // `n` varies its last data byte: a device's own messages (a status, a step report) differ from one to the
    // next, so the transport cannot take one for a repeat of the one before.
    static Bytes ownSysex(std::uint8_t n = 2) { return {0xF0, 0x35, 0x73, 0x01, std::uint8_t(n & 0x7F), 0xF7}; }

    // The reply to one request: its MIDI events, faults applied, and when the carrier sends them.
    struct Answer {
        std::vector<Bytes> events;
        int delayMs = 0;                   // beyond faults.delayMs
        Hold hold = Hold::None;            // a held reply goes out without delay once released
        std::optional<Repeat> repeat;      // sent a second time
        bool dropped = false;              // never sent
    };
    // Takes one chunk of received MIDI; answers each request in it.
    std::vector<Answer> answer(const Bytes &chunk);
    // The events of answer(), in order, for a carrier that applies no timing.
    std::vector<Bytes> receive(const Bytes &chunk);
    // Answers one request packet with a reply packet, or none.
    std::optional<Bytes> handlePacket(const Bytes &packet);

private:
    Bytes *window(std::uint8_t region, std::uint32_t address, std::uint32_t count, std::uint32_t *offset);
    std::vector<Bytes> encode(const Bytes &reply) const;
    Bytes status(bool ok) const;

    struct PlannedFault {
        std::uint8_t command;
        std::uint8_t region;
        int remaining;
    };
    struct PlannedTiming {
        std::uint8_t command;
        std::uint8_t region;
        int remaining;
        int delayMs = 0;
        Hold hold = Hold::None;
        std::optional<Repeat> repeat;
        bool drop = false;
    };
    struct WriteHook {
        std::uint8_t region;
        std::uint32_t address;
        std::function<void()> action;
    };
    void applyTiming(const Request &request, Answer *answer);
    // Whether this request takes a planned status 1.
    bool takesFault(const Request &request);
    // The malformed reply this read takes, if any.
    std::optional<MalformedRead::Kind> takesMalformed(const Request &request);

    std::vector<PlannedFault> m_planned;
    std::vector<MalformedRead> m_malformed;
    std::vector<PlannedTiming> m_timings;
    std::vector<WriteHook> m_hooks;
    QString m_portName;
    QString m_identity;
    std::map<std::pair<std::uint8_t, std::uint32_t>, Bytes> m_windows;
    std::vector<Request> m_requests;
    std::uint8_t m_ownSysexSent = 0;
    Bytes m_sysex;
    bool m_inSysex = false;
};
