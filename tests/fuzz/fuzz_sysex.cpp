// Received MIDI chunks through the transport's reassembly and the SysEx unpacking, then the packet readers.
#include "lib/core/usb/sysex_assembler.h"
#include "lib/core/usb/sysex_codec.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/sysex_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest is cut into received chunks.
    const std::size_t step = 1 + data[0] % 64;
    ++data;
    --size;
    SysexAssembler assembler;
    for (std::size_t at = 0; at < size; at += step) {
        const std::size_t n = std::min(step, size - at);
        for (const Bytes &message : assembler.feed(data + at, n)) {
            check(message.size() >= 2 && message.size() <= SysexAssembler::kMaxMessage);
            check(message.front() == 0xF0 && message.back() == 0xF7);
            const Bytes packet = SysexCodec::fromMidi(message);
            check(packet == referenceFromMidi(message));
            check(SysexCodec::fromMidi(SysexCodec::toMidi(packet)) == packet);
            // The readers either answer or raise PacketError; they never read past the packet.
            try {
                if (packet.size() > 6 && SysexCodec::verify(packet)) {
                    const Bytes body = SysexCodec::packetData(packet);
                    check(body.size() == SysexCodec::_readLe(packet));
                }
                SysexCodec::packetCmd(packet);
                SysexCodec::packetData(packet);
            } catch (const PacketError &) {
            }
        }
        check(assembler.buffered() <= SysexAssembler::kMaxMessage);
    }
    // The whole input as one message, not only what the assembler cut out of it.
    const Bytes whole(data, data + size);
    check(SysexCodec::fromMidi(whole) == referenceFromMidi(whole));
    return 0;
}
