#pragma once

#include "lib/core/midi/midi_classifier.h"

#include <QAbstractListModel>
#include <QColor>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <deque>

class QListView;
class QPushButton;
class QStackedWidget;

namespace kit {

class MonitorList;

// The monitor's log: the last 200 lines, oldest first.
class MidiLogModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 200;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void append(const std::vector<midimonitor::Entry> &entries);
    void clear();
    const std::deque<midimonitor::Entry> &entries() const { return m_entries; }

private:
    std::deque<midimonitor::Entry> m_entries;
};

// A title row with "Clear" over a black box that lists what the page's device sends, one coloured line per
// message; an empty log shows the waiting text (or nothing).
class MidiMonitor : public QWidget
{
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString clearText;
        QString emptyText; // empty: an empty box
        midimonitor::HideSysex hide;
        int clearWidth = 140;
        int clearHeight = 30;
        int boxHeight = 0;    // 0: the rest of the column
        int headerGap = 8;    // between the title row and the box
        QColor background{};  // invalid: the theme's monitor colour
    };

    explicit MidiMonitor(Options options, QWidget *parent = nullptr);

    // One received piece: classified and appended with the next frame (a stream at the wire rate repaints
    // the list once a frame, not once a message); a piece without lines changes nothing.
    void onMidi(const Bytes &piece);
    MidiLogModel *log() const { return m_model; }
    // Keeps the lines out of this part of the monitor (a floating message over the box, in the monitor's
    // coordinates): the list ends above it, still showing the newest line. Empty: the list takes the whole box.
    void keepClearOf(const QRect &covered);
    QPushButton *clearButton() const { return m_clear; }
    QListView *list() const;

private:
    void showState();
    void flush();
    void setBottomReserve(int pixels);

    Options m_options;
    MidiLogModel *m_model;
    QPushButton *m_clear;
    QStackedWidget *m_stack;
    MonitorList *m_list;
    int m_reserve = 0;
    std::vector<midimonitor::Entry> m_pending;
    QTimer m_frame;
};

} // namespace kit
