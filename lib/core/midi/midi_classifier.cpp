/*
 * Walks the received bytes once and turns complete channel and SysEx messages into coloured lines
 * of text. One index moves from message to message, and a line is added only when all the bytes of
 * its message are present; an incomplete message is dropped. SysEx takes its own branch, where it
 * must pass two filters before it is shown.
 */
#include "lib/core/midi/midi_classifier.h"

#include "lib/core/usb/sysex_codec.h"

#include <QStringList>

namespace midimonitor {

namespace {

// The length includes the status byte, so 3 means two data bytes.
struct Kind {
    const char *name;
    int length;
    QRgb color;
};

// Indexed by the status byte's upper four bits less 8.
constexpr Kind kKinds[] = {
    {"Note OFF", 3, 0xFFFF0000},           {"Note ON", 3, 0xFF00FF00},
    {"Poly Aftertouch", 3, 0xFF0F0FFF},    {"Control/Mode Change", 3, 0xFFFF00F0},
    {"Program Change", 2, 0xFF00FFFF},     {"Channel Aftertouch", 2, 0xFFFF00FF},
    {"Pitch Bend", 3, 0xFFFFFF00},
};
constexpr QRgb kSysexColor = 0xFF70FF70;

QString hexLine(const Bytes &piece, std::size_t from, std::size_t to)
{
    QStringList parts;
    for (std::size_t i = from; i < to; ++i)
        parts << hex(piece[i]);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString hex(std::uint8_t byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

bool isDeviceProtocol(const Bytes &payload)
{
    return payload.size() >= 2 && payload[0] == 0x00 && payload[1] == 0x59;
}

std::vector<Entry> classify(const Bytes &piece, const HideSysex &hide)
{
    std::vector<Entry> out;
    const std::size_t n = piece.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t status = piece[i];
        if (status == 0xF0) {
            std::size_t j = i + 1;
            while (j < n && piece[j] < 0x80)
                ++j;
            if (j >= n)
                break; // the piece ended first
            if (piece[j] != 0xF7) {
                i = j; // cut short: the byte that cut it is read as the next status
                continue;
            }
            const Bytes message(piece.begin() + std::ptrdiff_t(i), piece.begin() + std::ptrdiff_t(j + 1));
            // The protocol test needs the payload without F0 and F7, converted by the codec, while
            // the page's rule gets the framed message.
            const Bytes inner(message.begin() + 1, message.end() - 1);
            if (!isDeviceProtocol(SysexCodec::fromMidi(inner)) && !(hide && hide(message)))
                out.push_back({QStringLiteral("SysEx - ") + hexLine(piece, i, j + 1), kSysexColor});
            i = j + 1;
            continue;
        }
        if (status < 0x80 || status >= 0xF0) {
            ++i;
            continue;
        }
        // The guard above leaves only 80 to EF, which keeps the index within 0..6. Status 93 gives
        // 9 - 8 = 1, Note ON, whatever its channel.
        const Kind &kind = kKinds[(status >> 4) - 8];
        const std::size_t end = i + std::size_t(kind.length);
        std::size_t j = i + 1;
        while (j < end && j < n && piece[j] < 0x80)
            ++j;
        if (j == end) {
            out.push_back({QString::fromLatin1(kind.name) + QStringLiteral(" - ") + hexLine(piece, i, end), kind.color});
            i = end;
        } else if (j >= n) {
            break; // the piece ended first
        } else {
            // In 90 3C 80 40 00 the scan stops at 80, drops 90 3C and goes on to a whole Note OFF.
            // Since j is at least i + 1, the loop advances.
            i = j; // cut short by a status byte, which starts the next message
        }
    }
    return out;
}

} // namespace midimonitor
