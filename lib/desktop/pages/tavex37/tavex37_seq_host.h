#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>

class QWidget;
struct AddrUnsigned8Data;
struct Tavex37Usr;

// What the sequencer's drum, key and live views read and change of the sequencer that holds them.
class Tavex37SeqHost
{
public:
    static constexpr int kLabelWidth = 56;

    // The current pattern: the pattern byte clamped to 0..7, and its preset record.
    virtual int pattern() const = 0;
    virtual Tavex37Usr &patternPreset() = 0;
    virtual int _drumTrack() const = 0;
    virtual int stepPage() const = 0;
    virtual int keyNotePage() const = 0;

    virtual void _setDrumTrack(int t) = 0;
    virtual void _setKeyNotePage(int range) = 0;
    // One step, note or channel byte of a preset: stored, shown, written.
    virtual void _editUsr(Tavex37Usr &preset, AddrUnsigned8Data &cell, std::int64_t value) = 0;
    // Empties the live pattern of preset p and stores it on the device.
    virtual QCoro::Task<void> _clearLive(int p) = 0;

    // "Label" beside a compact drop-down.
    static QWidget *_seqCell(const QString &label, QWidget *control, int labelWidth = kLabelWidth);

protected:
    ~Tavex37SeqHost() = default;
};
