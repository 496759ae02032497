// A file the user picked for import, as each importer takes it: a KantoPlus image (.ktp), a one-preset file
// of a keyboard, pad or mixer page, an Oskel preset or equaliser file. Any bytes at all; the importers take a
// file of their exact (or least) size, so the second byte can fit the rest to it.
#include "lib/core/devices/kanto_plus/kanto_plus_data.h"
#include "lib/core/devices/lumo_pad_min/lumo_pad_min_data.h"
#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/core/devices/tavex25/tavex25_data.h"
#include "lib/core/devices/tavex25ii/tavex25ii_data.h"
#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/core/devices/zemra_mixer/zemra_mixer_data.h"
#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/core/devices/zemra_pad_min/zemra_pad_min_data.h"
#include "tests/fuzz/fuzz_check.h"

#include <memory>

namespace {

// One model of each kind, made once (they are large); each check holds whatever an earlier input left in it.
template <typename T>
T &instance()
{
    static const std::unique_ptr<T> model = std::make_unique<T>();
    return *model;
}

// Which bytes of a record the model keeps: an all-ones record decoded and encoded again is all ones there and
// zero where the model skips.
template <typename List>
const Bytes &keptMask()
{
    static const Bytes mask = [] {
        List &list = instance<List>();
        list._setPreset(0, Bytes(List::kSize, 0xFF));
        return imagewalk::encode(list.presets[0]);
    }();
    return mask;
}

// A one-preset file: written at the preset's place in the user region, then the region read back and the
// preset decoded from it. The model holds the file's bytes, and exports them again.
template <typename List>
void onePreset(const Bytes &file, int p)
{
    if (file.size() != List::kPresetSize)
        return; // refused by its size: nothing written
    Bytes region(List::kSize, 0);
    std::copy(file.begin(), file.end(), region.begin() + std::ptrdiff_t(std::size_t(p) * List::kPresetSize));
    List &list = instance<List>();
    list._setPreset(p, region);
    // What the model exports of the preset is the file, but for the bytes it does not keep.
    const Bytes back = imagewalk::encode(list.presets[std::size_t(p)]);
    const Bytes &mask = keptMask<List>();
    check(back.size() == file.size() && mask.size() == file.size());
    for (std::size_t i = 0; i < file.size(); ++i)
        check(back[i] == (mask[i] ? file[i] : 0));
    // Read back as the whole list, the preset is the same.
    list.setData(region);
    check(imagewalk::encode(list.presets[std::size_t(p)]) == back);
}

void ktpImage(const Bytes &file)
{
    KtpModel &model = instance<KtpModel>();
    model.setData(file);
    if (file.size() != KtpLayout::kImageSize)
        return;
    // Every byte of the image is a cell: an imported file exports as itself.
    check(model.exportData() == file);
}

void tavex37Preset(const Bytes &file, int p)
{
    Tavex37UsrData &usr = instance<Tavex37UsrData>();
    const bool taken = usr.setData(p, file);
    check(taken == (file.size() == Tavex37UsrData::kPresetSize));
    if (taken)
        check(usr.presets[std::size_t(p)].loaded && imagewalk::encode(usr.presets[std::size_t(p)]).size() == file.size());
}

// An Oskel file's first bytes written into the patch buffer at `at`, then the buffer read back.
void oskelFile(const Bytes &file, std::size_t at, std::size_t length)
{
    if (file.size() < length)
        return; // "File too small"
    Bytes patch(std::size_t(oskel::kPatchBuffer.length), 0);
    std::copy(file.begin(), file.begin() + std::ptrdiff_t(length), patch.begin() + std::ptrdiff_t(at));
    OskelEntry &entry = instance<OskelEntry>();
    entry.setData(patch);
    check(entry.eqSet.bytes().size() == std::size_t(oskel::kEqBlock.length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int kind = data[0] % 10;
    const int p = data[0] / 10 % 8;
    const bool fit = data[1] & 1;
    Bytes file(data + 2, data + size);
    const auto sized = [&](std::size_t length) -> const Bytes & {
        if (fit)
            file.resize(length);
        return file;
    };
    switch (kind) {
    case 0:
        ktpImage(sized(KtpLayout::kImageSize));
        break;
    case 1:
        onePreset<Tavex25UsrListData>(sized(Tavex25UsrListData::kPresetSize), p);
        break;
    case 2:
        onePreset<Tavex25IIUsrListData>(sized(Tavex25IIUsrListData::kPresetSize), p);
        break;
    case 3:
        onePreset<ZemraMixerUsrListData>(sized(ZemraMixerUsrListData::kPresetSize), p % 2);
        break;
    case 4:
        onePreset<ZemraPadUsrListData>(sized(ZemraPadUsrListData::kPresetSize), p);
        break;
    case 5:
        onePreset<ZemraPadMinUsrListData>(sized(ZemraPadMinUsrListData::kPresetSize), p % pocket_pads::kPresets);
        break;
    case 6:
        onePreset<LumoPadMinUsrListData>(sized(LumoPadMinUsrListData::kPresetSize), p % pocket_pads::kPresets);
        break;
    case 7:
        tavex37Preset(sized(Tavex37UsrData::kPresetSize), p);
        break;
    case 8:
        oskelFile(sized(7208), 0, 7208);
        break;
    default:
        oskelFile(sized(std::size_t(oskel::kEqBlock.length)), std::size_t(oskel::kEqBlock.address),
              std::size_t(oskel::kEqBlock.length));
        break;
    }
    return 0;
}
