#pragma once

#include "lib/core/bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Collects SysEx messages (F0 … F7) from received MIDI chunks. A message may be split over several
// chunks; an F0 inside an unfinished message starts it again; bytes outside a message are ignored;
// any byte inside a message is kept, whatever its value. A message longer than kMaxMessage bytes
// (F0 and F7 included) is dropped whole.
class SysexAssembler
{
public:
    static constexpr std::size_t kMaxMessage = 64 * 1024;

    // The messages completed by this chunk, in order, each from F0 to F7.
    std::vector<Bytes> feed(const std::uint8_t *data, std::size_t size);
    std::vector<Bytes> feed(const Bytes &chunk) { return feed(chunk.data(), chunk.size()); }

    void reset();
    bool inMessage() const { return m_inMessage; }
    std::size_t buffered() const { return m_buffer.size(); }

private:
    Bytes m_buffer;
    bool m_inMessage = false;
};
