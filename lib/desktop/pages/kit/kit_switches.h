#pragma once

#include <QAbstractButton>
#include <QFrame>

namespace kit {

// An on/off switch drawn as a track and a knob.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A label on the left and a switch on the right. `toggledByUser` reports clicks only.
class SwitchRow : public QFrame
{
    Q_OBJECT

public:
    explicit SwitchRow(const QString &label, QWidget *parent = nullptr);
    void setOn(bool on);
    bool isOn() const;
    ToggleSwitch *toggle() const { return m_switch; }

signals:
    void toggledByUser(bool on);

private:
    ToggleSwitch *m_switch;
};

} // namespace kit
