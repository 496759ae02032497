/*
 * Turns labels or a number range into value and label pairs for drop-downs.
 */
#include "lib/desktop/pages/kit/kit_basics.h"

#include <algorithm>

namespace kit {

Options listOptions(const QStringList &labels)
{
    Options options;
    options.reserve(std::size_t(labels.size()));
    for (int i = 0; i < labels.size(); ++i)
        options.emplace_back(i, labels[i]);
    return options;
}

Options numberOptions(int first, int last, int labelOffset, const QString &prefix)
{
    Options options;
    // An empty range such as 5..3 would otherwise turn a negative count into a huge unsigned size;
    // it gives an empty list.
    options.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
    for (int v = first; v <= last; ++v)
        options.emplace_back(v, prefix + QString::number(v + labelOffset));
    return options;
}

} // namespace kit
