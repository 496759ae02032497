/*
 * Plays the device's side of the SysEx protocol, from raw MIDI bytes to reply events. answer()
 * collects the bytes between F0 and F7, handlePacket() records the decoded request and applies it
 * to the memory windows, and encode() turns the reply back into MIDI. Planned faults and timings
 * count down as matching requests arrive, so a plan must be made before the traffic it is meant
 * for. Delays and holds are only noted on the Answer; carrying them out is left to the caller.
 */
#include "tests/sim/sim_device.h"

#include "lib/core/usb/sysex_codec.h"

#include <algorithm>

namespace {

// Reads a little-endian number. Bytes past the end count as zero, so a short packet is not read
// out of bounds: {05, 00, 10} read at 1 with count 4 gives 0x1000.
std::uint32_t le(const Bytes &data, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count && at + i < data.size(); ++i)
        value |= std::uint32_t(data[at + i]) << (8 * i);
    return value;
}

} // namespace

SimDevice::SimDevice(QString portName, QString identity)
    : m_portName(std::move(portName)), m_identity(identity.isEmpty() ? QStringLiteral("SIM_1") : std::move(identity))
{
}

void SimDevice::addWindow(std::uint8_t region, std::uint32_t address, std::uint32_t size)
{
    // Adding a window again at the same region and address replaces it and clears its contents.
    m_windows[{region, address}] = Bytes(size, 0);
}

// Finds the window that holds the whole range and sets the offset only on success. With a window
// at 0x1000 of size 0x100, address 0x10F0 with count 0x10 fits (0xF0 + 0x10 = 0x100), but count
// 0x11 does not. A range that runs across two adjoining windows is not found either.
Bytes *SimDevice::window(std::uint8_t region, std::uint32_t address, std::uint32_t count, std::uint32_t *offset)
{
    for (auto &[key, bytes] : m_windows) {
        if (key.first != region || address < key.second)
            continue;
        // Held in 64 bits so that adding a large count below cannot wrap around and appear to fit.
        const std::uint64_t start = address - key.second;
        if (start + count <= bytes.size()) {
            *offset = static_cast<std::uint32_t>(start);
            return &bytes;
        }
    }
    return nullptr;
}

bool SimDevice::load(std::uint8_t region, std::uint32_t address, const Bytes &bytes)
{
    std::uint32_t offset = 0;
    Bytes *target = window(region, address, static_cast<std::uint32_t>(bytes.size()), &offset);
    if (!target)
        return false;
    std::copy(bytes.begin(), bytes.end(), target->begin() + offset);
    return true;
}

std::optional<Bytes> SimDevice::memory(std::uint8_t region, std::uint32_t address, std::uint32_t count) const
{
    std::uint32_t offset = 0;
    // window() is not const because writes share it; the cast is sound as the bytes are only
    // copied out here.
    const Bytes *source = const_cast<SimDevice *>(this)->window(region, address, count, &offset);
    if (!source)
        return std::nullopt;
    return Bytes(source->begin() + offset, source->begin() + offset + count);
}

void SimDevice::failRequest(std::uint8_t command, std::uint8_t region, int k)
{
    m_planned.push_back({command, region, std::max(1, k)});
}

void SimDevice::delayReply(std::uint8_t command, std::uint8_t region, int ms, int k)
{
    m_timings.push_back({command, region, std::max(1, k), ms, Hold::None, std::nullopt});
}

void SimDevice::holdReply(std::uint8_t command, std::uint8_t region, Hold hold, int k)
{
    m_timings.push_back({command, region, std::max(1, k), 0, hold, std::nullopt});
}

void SimDevice::repeatReply(std::uint8_t command, std::uint8_t region, Repeat when, int k)
{
    m_timings.push_back({command, region, std::max(1, k), 0, Hold::None, when});
}

void SimDevice::dropReply(std::uint8_t command, std::uint8_t region, int k)
{
    m_timings.push_back({command, region, std::max(1, k), 0, Hold::None, std::nullopt, true});
}

// Runs down every plan for this command and region; plans due on the same request combine. Delays
// add up, a later hold or repeat replaces an earlier one, and one drop is enough to drop the
// reply.
void SimDevice::applyTiming(const Request &request, Answer *answer)
{
    for (auto it = m_timings.begin(); it != m_timings.end();) {
        // The countdown stands last in the condition so that only matching requests use it up.
        if (it->command == request.command && it->region == request.region && --it->remaining == 0) {
            answer->delayMs += it->delayMs;
            if (it->hold != Hold::None)
                answer->hold = it->hold;
            if (it->repeat)
                answer->repeat = it->repeat;
            answer->dropped = answer->dropped || it->drop;
            it = m_timings.erase(it);
        } else {
            ++it;
        }
    }
}

void SimDevice::malformRead(MalformedRead fault)
{
    fault.k = std::max(1, fault.k);
    m_malformed.push_back(fault);
}

void SimDevice::onWrite(std::uint8_t region, std::uint32_t address, std::function<void()> action)
{
    m_hooks.push_back({region, address, std::move(action)});
}

// Returns at the first plan that comes due, so plans behind it do not count this request. With
// plans k = 1 and k = 2 in that order, the first request takes the first plan and the third
// request, not the second, takes the other.
bool SimDevice::takesFault(const Request &request)
{
    for (auto it = m_planned.begin(); it != m_planned.end(); ++it) {
        if (it->command != request.command || it->region != request.region)
            continue;
        if (--it->remaining == 0) {
            m_planned.erase(it);
            return true;
        }
    }
    return false;
}

std::optional<SimDevice::MalformedRead::Kind> SimDevice::takesMalformed(const Request &request)
{
    if (request.command != SysexCodec::kRead)
        return std::nullopt;
    for (auto it = m_malformed.begin(); it != m_malformed.end(); ++it) {
        if (it->region && *it->region != request.region)
            continue;
        // k stops at 1 instead of reaching 0, so an onward plan keeps matching every later read
        // while a single one is erased.
        if (it->k > 1) {
            --it->k;
            continue;
        }
        const MalformedRead::Kind kind = it->kind;
        if (!it->onward)
            m_malformed.erase(it);
        return kind;
    }
    return std::nullopt;
}

// A commit is a write with address 0 and count 0. Requests are recorded before they are judged, so
// commits answered with a failure count too.
int SimDevice::commits(std::uint8_t region) const
{
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(), [region](const Request &r) {
        return r.command == SysexCodec::kWrite && r.region == region && r.address == 0 && r.count == 0;
    }));
}

Bytes SimDevice::status(bool ok) const
{
    return SysexCodec::packet(SysexCodec::kStatus, {static_cast<std::uint8_t>(ok && !faults.failStatus ? 0 : 1)});
}

// The packet data holds the region in byte 0, the address in bytes 1 to 4, the count in bytes 5 to
// 7 and written bytes from 8 on. Packets with a bad header or checksum get no reply and are not
// recorded.
std::optional<Bytes> SimDevice::handlePacket(const Bytes &packet)
{
    if (packet.size() < 7 || packet[0] != 0x00 || packet[1] != 0x59 || !SysexCodec::verify(packet))
        return std::nullopt;
    const Bytes data = SysexCodec::packetData(packet);
    Request request;
    request.command = packet[2];
    request.packet = packet;
    if (!data.empty())
        request.region = data[0];
    request.address = le(data, 1, 4);
    if (request.command == SysexCodec::kRead || request.command == SysexCodec::kWrite)
        request.count = le(data, 5, 3);
    if (request.command == SysexCodec::kWrite && data.size() > 8)
        request.data.assign(data.begin() + 8, data.end());
    m_requests.push_back(request);
    // A planned failure answers before anything is applied, so memory stays as it was. It also
    // comes before takesMalformed, so a read refused here does not use up a malformed plan.
    if (request.command != SysexCodec::kQuery && takesFault(request))
        return status(false);
    const auto malformed = takesMalformed(request);
    if (malformed == MalformedRead::EchoOnly && data.size() >= 8)
        return SysexCodec::packet(SysexCodec::kRead, Bytes(data.begin(), data.begin() + 8));

    switch (request.command) {
    case SysexCodec::kQuery: {
        const QByteArray text = m_identity.toLatin1();
        Bytes reply(text.begin(), text.end());
        reply.push_back(0);
        return SysexCodec::packet(SysexCodec::kQuery, reply);
    }
    case SysexCodec::kRead: {
        if (data.size() < 8)
            return status(false);
        std::uint32_t offset = 0;
        Bytes *source = window(request.region, request.address, request.count, &offset);
        if (!source)
            return status(false);
        // The echo, then the bytes read (a plain loop: GCC 12 -O2 misreads copy_n/insert here).
        Bytes reply(8 + std::size_t(request.count));
        for (std::size_t i = 0; i < reply.size(); ++i)
            reply[i] = i < 8 ? data[i] : (*source)[offset + i - 8];
        if (malformed == MalformedRead::ShortByOne)
            reply.pop_back();
        return SysexCodec::packet(SysexCodec::kRead, reply);
    }
    case SysexCodec::kWrite: {
        // The count must equal the number of bytes that follow the 8 byte header.
        if (data.size() < 8 || data.size() != 8 + request.count)
            return status(false);
        if (request.count == 0)
            return status(true); // commit
        if (faults.failStatus)
            return status(false);
        const bool loaded = load(request.region, request.address, request.data);
        // Hooks run after the bytes are stored and before the reply is returned. A write of 4
        // bytes at 0x100 covers 0x100 to 0x103. An action must not call onWrite, as growing the
        // list would invalidate this loop.
        for (const WriteHook &hook : m_hooks) {
            if (loaded && hook.region == request.region && hook.address >= request.address &&
                hook.address < request.address + request.count)
                hook.action();
        }
        return status(loaded);
    }
    case SysexCodec::kErase: {
        std::uint32_t offset = 0;
        // Erase works on region 5 whatever the request names, and a full sector from the address
        // must lie inside one window.
        Bytes *target = window(5, request.address, kSectorSize, &offset);
        if (!target)
            return status(false);
        if (!faults.failStatus)
            std::fill(target->begin() + offset, target->begin() + offset + kSectorSize, 0xFF);
        return status(true);
    }
    default:
        return std::nullopt;
    }
}

std::vector<Bytes> SimDevice::encode(const Bytes &reply) const
{
    Bytes packet = reply;
    const bool checked = packet.size() > 2 && (packet[2] == SysexCodec::kQuery || packet[2] == SysexCodec::kRead);
    // Altered before the MIDI conversion, so the message stays well framed and only its checksum
    // fails.
    if (faults.badChecksum && checked)
        packet.back() ^= 0x5A;
    Bytes midi = SysexCodec::toMidi(packet);
    // MIDI allows real-time bytes in the middle of a SysEx, and a receiver has to skip them.
    if (faults.realtimeBetween && midi.size() > 2)
        midi.insert(midi.begin() + static_cast<std::ptrdiff_t>(midi.size() / 2), 0xF8);

    std::vector<Bytes> events;
    const std::size_t parts = static_cast<std::size_t>(std::clamp(faults.splitInto, 1, 64));
    // Rounds up, so splitInto is a maximum: 10 bytes in 4 parts give 3, 3, 3 and 1, but 5 bytes
    // give only 2, 2 and 1.
    const std::size_t step = std::max<std::size_t>(1, (midi.size() + parts - 1) / parts);
    for (std::size_t at = 0; at < midi.size(); at += step)
        events.emplace_back(midi.begin() + static_cast<std::ptrdiff_t>(at),
                            midi.begin() + static_cast<std::ptrdiff_t>(std::min(midi.size(), at + step)));
    return events;
}

// The partly received message is kept between calls, so a request may be spread over several
// chunks. A new F0 discards an unfinished one.
std::vector<SimDevice::Answer> SimDevice::answer(const Bytes &chunk)
{
    std::vector<Answer> out;
    for (const std::uint8_t byte : chunk) {
        if (byte == 0xF0) {
            m_inSysex = true;
            m_sysex.clear();
        } else if (!m_inSysex) {
            continue;
        } else if (byte == 0xF7) {
            m_inSysex = false;
            // handlePacket may reject a packet without recording it; comparing sizes keeps an
            // older request from being taken for this one.
            const std::size_t before = m_requests.size();
            const auto reply = handlePacket(SysexCodec::fromMidi(m_sysex));
            const bool identity = m_requests.size() > before && m_requests.back().command == SysexCodec::kQuery;
            // A silenced request has already been recorded and applied; only its reply and its
            // timing plans are skipped.
            if (reply && !faults.silent && !(identity && faults.noIdentity)) {
                Answer answer;
                if (faults.holdAll)
                    answer.hold = Hold::UntilReleased;
                // Shares the Answer with the reply, so a delay, hold or drop affects both.
                if (faults.ownSysexFirst)
                    answer.events.push_back(ownSysex(m_ownSysexSent++));
                for (auto &event : encode(*reply))
                    answer.events.push_back(std::move(event));
                if (m_requests.size() > before)
                    applyTiming(m_requests.back(), &answer);
                if (!answer.dropped)
                    out.push_back(std::move(answer));
            }
        } else if (m_sysex.size() < 128 * 1024) {
            m_sysex.push_back(byte);
        }
    }
    return out;
}

// Delays, holds and repeats are lost here, but dropped replies stay absent because answer() leaves
// them out.
std::vector<Bytes> SimDevice::receive(const Bytes &chunk)
{
    std::vector<Bytes> out;
    for (Answer &answer : answer(chunk)) {
        for (Bytes &event : answer.events)
            out.push_back(std::move(event));
    }
    return out;
}
