// What a page's model makes of the bytes a device returns: every model's decode of each block it reads (of any
// length, or fitted to the block's size), what the pages take from it as an index, a buffer or a block to
// write back, and the encoding round trip. The models are those of the source tree (model_blocks_list.h).

#include "lib/core/devices/foot/foot_code_record.h"
#include "lib/core/devices/tavex37/tavex37_pattern_midi.h"
#include "lib/core/devices/tavex37/tavex37_seq_blocks.h"
#include "lib/core/devices/tavex37/tavex37_step_edits.h"
#include "lib/core/midi/smf.h"
#include "tests/fuzz/every_model_block.h"
#include "tests/fuzz/fuzz_check.h"

#include <memory>

namespace {

// The input's bytes, taken as they came or fitted to the length a page asks for.
struct Input {
    Bytes bytes;
    bool fit;

    Bytes sized(std::size_t blockSize) const
    {
        Bytes image = bytes;
        if (fit)
            image.resize(blockSize);
        return image;
    }
};

// A model of each kind, made once: they are large, and every check below holds whatever an earlier input left
// in them (a refused image leaves the cells as they were, as on a page).
template <typename T>
T &instance(int which = 0)
{
    static const std::unique_ptr<T> models[2] = {std::make_unique<T>(), std::make_unique<T>()};
    return *models[which];
}

// Decoded, encoded, decoded again: the layout's size never changes and the second encoding equals the first.
template <typename T>
T &decodes(const Bytes &image)
{
    T &model = instance<T>();
    const std::size_t size = imagewalk::sizeOf(model);
    model.setData(image);
    const Bytes once = imagewalk::encode(model);
    check(once.size() == size);
    T &again = instance<T>(1);
    again.setData(once);
    check(imagewalk::encode(again) == once);
    return model;
}

bool within(int value, int count)
{
    return value >= 0 && value < count;
}

void footBuffers(const FootCodeRecord &record)
{
    for (int b = 0; b < 2; ++b)
        check(record.sysEx(b).buffer().size() == kSysExBufferSize);
}

// What a page takes from a decoded block beyond the round trip: nothing, but where a model says otherwise.
template <typename T>
void holds(const T &)
{
}

void holds(const KtModel &kt)
{
    check(within(kanto::tileOfMode(kt.mode.data), kanto::kTiles));
    for (const auto &record : kt.records)
        footBuffers(record);
}

void holds(const KtpModel &ktp)
{
    check(ktp.encodePedalCodes().size() == KtpLayout::kPedalSize);
    for (const auto &group : ktp.advCustom) {
        for (const auto &record : group)
            footBuffers(record);
    }
}

void holds(const Tavex25GlobData &glob)
{
    check(within(glob.presetIndex(), 8));
}

void holds(const ZemraMixerGlobData &glob)
{
    check(within(glob.presetIndex(), 2));
}

void holds(const ZemraPadGlobData &glob)
{
    check(within(glob.presetIndex(), ZemraPadUsrListData::kPresets));
    for (int slot = 0; slot < pocket_pads::kPads; ++slot)
        check(within(glob.padIndex(slot), ZemraPadUsrData::kPads));
}

void holds(const ZemraPadMinGlobData &glob)
{
    check(within(glob.presetIndex(), pocket_pads::kPresets));
}

void holds(const ZemraPadMinUsrListData &list)
{
    for (const auto &preset : list.presets)
        check(within(preset.bank(), pocket_pads::kBanks));
}

void holds(const LumoPadMinGlobData &glob)
{
    check(&glob.padBankCell() >= &glob.padBank.front() && &glob.padBankCell() <= &glob.padBank.back());
}

// A list of presets, each also read alone from the region image (a page's read-back of one preset).
template <typename T>
concept PresetRecords = requires(T list, const Bytes &image) {
    T::kPresets;
    list._setPreset(0, image);
};

// One block of a model, as a page reads it.
template <typename T>
void block(const Input &in)
{
    if constexpr (PresetRecords<T>) {
        const Bytes image = in.sized(T::kSize);
        holds(decodes<T>(image));
        T &list = instance<T>();
        for (int p = -1; p <= T::kPresets; ++p)
            list._setPreset(p, image);
    } else {
        holds(decodes<T>(in.sized(imagewalk::sizeOf(instance<T>()))));
    }
}

template <>
void block<KtModel>(const Input &in)
{
    holds(decodes<KtModel>(in.sized(KtLayout::kImageSize)));
}

template <>
void block<KtpModel>(const Input &in)
{
    holds(decodes<KtpModel>(in.sized(KtpLayout::kImageSize)));
}

template <>
void block<Tavex25MiniUsrData>(const Input &in)
{
    const Bytes image = in.sized(imagewalk::sizeOf(instance<Tavex25MiniUsrData>()));
    decodes<Tavex25MiniUsrData>(image).setKeyData(image);
}

// The Tavex37's global block, then the preset it names from the same bytes: its sequencer blocks, its
// patterns as MIDI files, and the bytes again as a received chunk of step edits.
void tavex37Blocks(const Bytes &image)
{
    Tavex37GlobData &glob = instance<Tavex37GlobData>();
    glob.setData(image);
    check(within(glob.presetIndex(), Tavex37GlobData::kPresets) &&
          within(glob.patternIndex(), Tavex37GlobData::kPresets));
    Tavex37UsrData &usr = instance<Tavex37UsrData>();
    const int p = glob.patternIndex();
    usr.setData(p, image);
    Tavex37Usr &preset = usr.presets[std::size_t(p)];
    check(tavex37seq::_drumBlock(preset).bytes.size() == tavex37seq::kDrumBlockSize);
    check(tavex37seq::_keyBlock(preset).bytes.size() == tavex37seq::kKeyBlockSize);
    check(tavex37seq::_liveBlock(preset).bytes.size() == tavex37seq::kLiveBlockSize);
    for (const tavex37midi::Mode mode : {tavex37midi::kDrum, tavex37midi::kKey, tavex37midi::kLive})
        check(SmfReader::read(tavex37midi::exportFile(preset, mode)).has_value());
    Tavex37StepEdits::handle(glob, usr, image);
}

template <>
void block<Tavex37GlobData>(const Input &in)
{
    tavex37Blocks(in.sized(Tavex37GlobData::kSize));
}

template <>
void block<Tavex37UsrData>(const Input &in)
{
    tavex37Blocks(in.sized(Tavex37UsrData::kPresetSize));
}

template <>
void block<OskelEntry>(const Input &in)
{
    OskelEntry &entry = instance<OskelEntry>();
    const Bytes image = in.sized(std::size_t(oskel::kPatchBuffer.length));
    entry.setData(image);
    entry.setNameData(image);
    check(entry.eqSet.bytes().size() == std::size_t(oskel::kEqBlock.length));
    for (const QString &label : entry.presetLabels)
        check(!label.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says whether the rest is fitted to each block's size or taken as it came; every model
    // reads it, so a model added to the tree is fuzzed from the same inputs.
    const Input in{Bytes(data + 1, data + size), bool(data[0] & 1)};
    forEveryModelBlock([&in](auto b) { block<typename decltype(b)::type>(in); });
    return 0;
}
