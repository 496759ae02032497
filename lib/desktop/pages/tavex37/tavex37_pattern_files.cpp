#include "lib/desktop/pages/tavex37/tavex37_pattern_files.h"

#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"

QCoro::Task<void> Tavex37PatternFiles::_exportMid(int, int)
{
    co_return;
}

QCoro::Task<void> Tavex37PatternFiles::_importMid(int, int)
{
    co_return;
}
