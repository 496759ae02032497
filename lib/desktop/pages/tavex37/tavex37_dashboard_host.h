#pragma once

#include "lib/desktop/pages/tavex37/tavex37_device_panel.h"
#include "lib/desktop/pages/tavex37/tavex37_editors_host.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the Tavex37 dashboard shows of the page's state.
struct Tavex37DashboardView {
    int preset = 0;
    QString editorTitle;
    // The shown preset's record has arrived; when it has not, whether its last read failed.
    bool presetLoaded = false;
    bool presetReadFailed = false;
    Tavex37PanelView panel;
    // The section shown above the dashboard, if any.
    std::optional<int> overlay;
};

// What the Tavex37 dashboard needs of the page beyond what its editors do: its state as shown and its answers
// to the dashboard's controls. The editors and overlays placed on the dashboard are handed the page as this.
class Tavex37DashboardHost : public Tavex37EditorsHost
{
public:
    using Tavex37EditorsHost::Tavex37EditorsHost;

    virtual Tavex37DashboardView dashboardView() = 0;
    // The page answers the taps on the picture of the device.
    virtual void followTaps(Tavex37DevicePanel *panel) = 0;

    // The preset bar's and the overlay's actions.
    virtual void _selectSection(int s) = 0;
    virtual void _closeOverlay() = 0;
    virtual QCoro::Task<void> _changePreset(int p) = 0;
    virtual QCoro::Task<void> _saveUsr() = 0;
    virtual QCoro::Task<void> _export() = 0;
    virtual QCoro::Task<void> _import() = 0;
    virtual void _calibrate() = 0;
};
