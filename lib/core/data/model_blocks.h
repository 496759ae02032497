#pragma once

// The blocks a model's page reads, as types: its global block (or its whole image) and its list of presets,
// void where it has none. Each model's data header lib/core/devices/<m>/<m>_data.h names its own as
// <m>::Blocks, which is how code that takes every model alike finds it without a list of models.
template <typename Glob, typename Presets = void>
struct ModelBlocks {
    using GlobBlock = Glob;
    using PresetList = Presets;
};
