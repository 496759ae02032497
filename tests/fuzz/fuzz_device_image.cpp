// What a page's model makes of the bytes a device returns: each model's decode of a block read (of any length,
// or fitted to the block's size), what the pages take from it as an index, a buffer or a block to write back,
// and the encoding round trip.
#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/core/devices/kanto_plus/kanto_plus_data.h"
#include "lib/core/devices/lumo_pad_min/lumo_pad_min_data.h"
#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/core/devices/tavex25/tavex25_data.h"
#include "lib/core/devices/tavex25ii/tavex25ii_data.h"
#include "lib/core/devices/tavex25mini/tavex25mini_data.h"
#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/core/devices/tavex37/tavex37_pattern_midi.h"
#include "lib/core/devices/tavex37/tavex37_seq_blocks.h"
#include "lib/core/devices/tavex37/tavex37_step_edits.h"
#include "lib/core/devices/zemra_mixer/zemra_mixer_data.h"
#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/core/devices/zemra_pad_min/zemra_pad_min_data.h"
#include "lib/core/midi/smf.h"
#include "tests/fuzz/fuzz_check.h"

#include <memory>

namespace {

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

// The bytes of a model's whole walk: the block a page reads for it.
template <typename T>
std::size_t blockOf()
{
    return imagewalk::sizeOf(instance<T>());
}

bool within(int value, int count)
{
    return value >= 0 && value < count;
}

// Every record of a list taken alone from the image, as a page's read-back of one preset does.
template <typename List>
void presetsAlone(const Bytes &image)
{
    List &list = instance<List>();
    for (int p = -1; p <= List::kPresets; ++p)
        list._setPreset(p, image);
}

void footBuffers(const FootCodeRecord &record)
{
    for (int b = 0; b < 2; ++b)
        check(record.sysEx(b).buffer().size() == kSysExBufferSize);
}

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
    // The same bytes as a received chunk of step edits.
    Tavex37StepEdits::handle(glob, usr, image);
}

void oskelEntry(const Bytes &image)
{
    OskelEntry &entry = instance<OskelEntry>();
    entry.setData(image);
    entry.setNameData(image);
    check(entry.eqSet.bytes().size() == std::size_t(oskel::kEqBlock.length));
    for (const QString &label : entry.presetLabels)
        check(!label.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the model; the second whether the rest is fitted to the model's block size (the
    // length a page asks for) or taken as it came.
    const int model = data[0];
    const bool fit = data[1] & 1;
    Bytes image(data + 2, data + size);
    const auto sized = [&](std::size_t blockSize) -> const Bytes & {
        if (fit)
            image.resize(blockSize);
        return image;
    };

    switch (model % 16) {
    case 0: {
        const KtModel &kt = decodes<KtModel>(sized(KtLayout::kImageSize));
        check(within(kanto::tileOfMode(kt.mode.data), kanto::kTiles));
        for (const auto &record : kt.records)
            footBuffers(record);
        break;
    }
    case 1: {
        const KtpModel &ktp = decodes<KtpModel>(sized(KtpLayout::kImageSize));
        check(ktp.encodePedalCodes().size() == KtpLayout::kPedalSize);
        for (const auto &group : ktp.advCustom) {
            for (const auto &record : group)
                footBuffers(record);
        }
        break;
    }
    case 2:
        check(within(decodes<Tavex25GlobData>(sized(blockOf<Tavex25GlobData>())).presetIndex(), 8));
        break;
    case 3: {
        decodes<Tavex25UsrListData>(sized(Tavex25UsrListData::kSize));
        presetsAlone<Tavex25UsrListData>(image);
        break;
    }
    case 4: {
        decodes<Tavex25IIUsrListData>(sized(Tavex25IIUsrListData::kSize));
        presetsAlone<Tavex25IIUsrListData>(image);
        break;
    }
    case 5:
        decodes<Tavex25MiniGlobData>(sized(blockOf<Tavex25MiniGlobData>()));
        break;
    case 6:
        decodes<Tavex25MiniUsrData>(sized(blockOf<Tavex25MiniUsrData>())).setKeyData(image);
        break;
    case 7:
        tavex37Blocks(sized(fit && (data[1] & 2) ? Tavex37GlobData::kSize : Tavex37UsrData::kPresetSize));
        break;
    case 8:
        check(within(decodes<ZemraMixerGlobData>(sized(blockOf<ZemraMixerGlobData>())).presetIndex(), 2));
        break;
    case 9: {
        decodes<ZemraMixerUsrListData>(sized(ZemraMixerUsrListData::kSize));
        presetsAlone<ZemraMixerUsrListData>(image);
        break;
    }
    case 10: {
        const ZemraPadGlobData &glob = decodes<ZemraPadGlobData>(sized(ZemraPadGlobData::kSize));
        check(within(glob.presetIndex(), ZemraPadUsrListData::kPresets));
        for (int slot = 0; slot < pocket_pads::kPads; ++slot)
            check(within(glob.padIndex(slot), ZemraPadUsrData::kPads));
        break;
    }
    case 11: {
        decodes<ZemraPadUsrListData>(sized(ZemraPadUsrListData::kSize));
        presetsAlone<ZemraPadUsrListData>(image);
        break;
    }
    case 12:
        check(within(decodes<ZemraPadMinGlobData>(sized(ZemraPadMinGlobData::kSize)).presetIndex(), pocket_pads::kPresets));
        break;
    case 13: {
        for (const auto &preset : decodes<ZemraPadMinUsrListData>(sized(ZemraPadMinUsrListData::kSize)).presets)
            check(within(preset.bank(), pocket_pads::kBanks));
        presetsAlone<ZemraPadMinUsrListData>(image);
        break;
    }
    case 14: {
        const LumoPadMinGlobData &glob = decodes<LumoPadMinGlobData>(sized(LumoPadMinGlobData::kSize));
        check(&glob.padBankCell() >= &glob.padBank.front() && &glob.padBankCell() <= &glob.padBank.back());
        decodes<LumoPadMinUsrListData>(sized(LumoPadMinUsrListData::kSize));
        presetsAlone<LumoPadMinUsrListData>(image);
        break;
    }
    default:
        oskelEntry(sized(std::size_t(oskel::kPatchBuffer.length)));
        break;
    }
    return 0;
}
