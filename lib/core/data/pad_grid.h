#pragma once

#include <array>
#include <cstddef>

// The 4 x 4 pad grids: display slot s counts row by row from the top-left; the device numbers its pad
// positions from the bottom-left, so the slot shows position order[s] (pad order[s] + 1).
namespace padgrid {

inline constexpr int kSlots = 16;
inline constexpr std::array<int, kSlots> order{12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};
// The bottom-left pad, selected when a page opens.
inline constexpr int kFirstSlot = 12;

// Slots outside the grid show the nearest one.
constexpr int position(int slot)
{
    return order[std::size_t(slot < 0 ? 0 : slot >= kSlots ? kSlots - 1 : slot)];
}

} // namespace padgrid
