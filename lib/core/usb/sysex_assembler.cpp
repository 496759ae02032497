/*
 * Runs a byte-by-byte state machine whose buffer and in-message flag outlive the call, so a
 * message cut between chunks resumes with the next one.
 */
#include "lib/core/usb/sysex_assembler.h"

std::vector<Bytes> SysexAssembler::feed(const std::uint8_t *data, std::size_t size)
{
    std::vector<Bytes> done;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        if (byte == 0xF0) {
            m_inMessage = true;
            m_buffer.assign(1, 0xF0);
        } else if (!m_inMessage) {
            continue;
        } else if (byte == 0xF7) {
            m_buffer.push_back(0xF7);
            m_inMessage = false;
            done.push_back(std::move(m_buffer));
            // Gives the moved-from buffer a definite empty state, so buffered() is 0 between
            // messages.
            m_buffer = Bytes();
        } else if (m_buffer.size() + 2 > kMaxMessage) {
            // This byte and the closing F7 would not fit: the rest of the message is ignored.
            reset();
        } else {
            // At most 65535 bytes are held after this, leaving room for F7.
            m_buffer.push_back(byte);
        }
    }
    return done;
}

void SysexAssembler::reset()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_inMessage = false;
}
