// A file the user picked for import, as each importer takes it: a KantoPlus image (.ktp), a one-preset file
// of any model with a list of presets, a Tavex37 preset, an Oskel preset or equaliser file. Any bytes at all;
// the importers take a file of their exact (or least) size, so the first byte can fit the rest to it. The
// models are those of the source tree (model_blocks_list.h).

#include "tests/fuzz/every_model_block.h"
#include "tests/fuzz/fuzz_check.h"

#include <memory>

namespace {

// The file's bytes, taken as they came or fitted to the size an importer takes, and the preset it goes to.
struct Input {
    Bytes bytes;
    bool fit;
    int preset;

    Bytes sized(std::size_t length) const
    {
        Bytes file = bytes;
        if (fit)
            file.resize(length);
        return file;
    }
};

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

// A list of presets, each kept in a one-preset file of its own.
template <typename T>
concept PresetRecords = requires(T list, const Bytes &image) {
    T::kPresets;
    T::kPresetSize;
    list._setPreset(0, image);
};

// The files that go into one block of a model: none, but for a list of presets and where a model says
// otherwise.
template <typename T>
void files(const Input &in)
{
    if constexpr (PresetRecords<T>)
        onePreset<T>(in.sized(T::kPresetSize), in.preset % T::kPresets);
}

template <>
void files<KtpModel>(const Input &in)
{
    const Bytes file = in.sized(KtpLayout::kImageSize);
    KtpModel &model = instance<KtpModel>();
    model.setData(file);
    if (file.size() != KtpLayout::kImageSize)
        return;
    // Every byte of the image is a cell: an imported file exports as itself.
    check(model.exportData() == file);
}

template <>
void files<Tavex37UsrData>(const Input &in)
{
    const Bytes file = in.sized(Tavex37UsrData::kPresetSize);
    const int p = in.preset % Tavex37UsrData::kPresets;
    Tavex37UsrData &usr = instance<Tavex37UsrData>();
    const bool taken = usr.setData(p, file);
    check(taken == (file.size() == Tavex37UsrData::kPresetSize));
    if (taken)
        check(usr.presets[std::size_t(p)].loaded && imagewalk::encode(usr.presets[std::size_t(p)]).size() == file.size());
}

template <>
void files<OskelEntry>(const Input &in)
{
    oskelFile(in.sized(7208), 0, 7208);
    oskelFile(in.sized(std::size_t(oskel::kEqBlock.length)), std::size_t(oskel::kEqBlock.address),
              std::size_t(oskel::kEqBlock.length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte: whether the rest is fitted to each importer's size (bit 0), and the preset it goes to.
    // Every model's importers take it, so a model added to the tree is fuzzed from the same inputs.
    const Input in{Bytes(data + 1, data + size), bool(data[0] & 1), data[0] >> 1};
    forEveryModelBlock([&in](auto b) { files<typename decltype(b)::type>(in); });
    return 0;
}
