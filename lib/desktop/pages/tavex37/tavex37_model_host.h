#pragma once

#include "lib/core/bytes.h"
#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/desktop/pages/kit/editor_page.h"

#include <qcoro/qcorotask.h>

#include <cstdint>

// What the sequencer and the pattern files need of the Tavex37 page beyond the kit's: its model, the reads of
// preset records and the one write path.
class Tavex37ModelHost : public kit::EditorPage
{
public:
    using kit::EditorPage::EditorPage;

    virtual const Tavex37GlobData &glob() const = 0;
    virtual Tavex37GlobData &glob() = 0;
    virtual const Tavex37UsrData &usr() const = 0;
    virtual Tavex37UsrData &usr() = 0;
    // The shown preset: the preset byte clamped to 0..7.
    virtual Tavex37Usr &_preset() = 0;
    // Raised by every read of preset p into the model: fields that show its bytes start afresh.
    virtual int presetGeneration(int p) const = 0;
    // Raised by every whole read of preset p (not by a re-read after a refused write): editor bodies and
    // number fields start afresh, so a re-read leaves what is typed in the other fields alone.
    virtual int presetReads(int p) const = 0;

    // Reads preset p into the model; false (model unchanged) when the read failed, was short or threw.
    virtual QCoro::Task<bool> _loadPreset(int p) = 0;
    virtual void _wGlob8(const AddrUnsigned8Data &cell) = 0;
    virtual void _wGlob16(const AddrUnsigned16Data &cell) = 0;
    // A cell or run of a preset record, refused (nothing sent) while that record was never read: its cells
    // do not yet carry its addresses.
    virtual bool _wUsr8(const Tavex37Usr &preset, const AddrBaseData &cell) = 0;
    bool _wUsr8(const AddrBaseData &cell) { return _wUsr8(_preset(), cell); }
    virtual bool _writeUsr(const Tavex37Usr &preset, std::uint32_t address, Bytes bytes) = 0;
};
