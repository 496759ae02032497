#pragma once

#include "model_blocks_list.h"

#include <tuple>
#include <type_traits>

// Hands visit each block of every model in the tree, as std::type_identity<Block>: the model's global block,
// then its preset list where it has one.
template <typename Visit>
void forEveryModelBlock(Visit &&visit)
{
    [&visit]<typename... Models>(std::tuple<Models...> *) {
        ([&visit] {
            visit(std::type_identity<typename Models::GlobBlock>{});
            if constexpr (!std::is_void_v<typename Models::PresetList>)
                visit(std::type_identity<typename Models::PresetList>{});
        }(), ...);
    }(static_cast<AllModelBlocks *>(nullptr));
}
