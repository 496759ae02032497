/*
 * Carries out the application's window calls on the widget that m_window returns. handle() looks
 * the window up anew for each call, checks the arguments and passes the work to a helper or
 * straight to QWidget. It replies once per call: a refused call sends its error and returns early,
 * the others fall through to the one success at the end. m_resizable is remembered between calls,
 * because it decides whether setSize() resizes the window or fixes it at the new size.
 */
#include "host/plugins/window/window_plugin.h"

#include "engine/platform_channels.h"
#include "engine/plugin_registry.h"

#include <QCborMap>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

void WindowPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    // The lambda holds the bare registrar pointer, so the registrar has to outlive the plug-in.
    new WindowPlugin(registrar->messenger(), [registrar] { return registrar->window(); }, registrar->messenger());
}

WindowPlugin::WindowPlugin(engine::Messenger *messenger, std::function<QWidget *()> window, QObject *parent)
    : MethodPlugin(messenger, QString::fromLatin1(engine::channels::kWindow), parent), m_window(std::move(window))
{
    listen();
}

void WindowPlugin::handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply)
{
    QWidget *window = m_window ? m_window() : nullptr;
    if (!window) {
        reply.error(QStringLiteral("no-window"), QStringLiteral("There is no window"));
        return;
    }
    // Arguments that are not a map become an empty map, so the checks below see them as missing
    // fields.
    const QCborMap map = args.toMap();
    // On false the error has already been sent, so the caller must return without replying again.
    // Numbers such as 0 or 1 are refused, not converted.
    auto flag = [&map, &reply, &method](bool *value) {
        const QCborValue v = map.value(QStringLiteral("value"));
        if (!v.isBool()) {
            reply.error(QString::fromLatin1(kBadArguments), QStringLiteral("%1 needs a true or false value").arg(method));
            return false;
        }
        *value = v.toBool();
        return true;
    };

    if (method == QLatin1String("ensureInitialized")) {
        // The window exists from the host's start; having one is all the calls below need.
    } else if (method == QLatin1String("setSize")) {
        const QCborValue width = map.value(QStringLiteral("width"));
        const QCborValue height = map.value(QStringLiteral("height"));
        // Checked as 64-bit values before the narrowing to int below: 4294967297 is refused here
        // instead of turning into 1.
        if (!width.isInteger() || !height.isInteger() || width.toInteger() <= 0 || height.toInteger() <= 0
            || width.toInteger() > QWIDGETSIZE_MAX || height.toInteger() > QWIDGETSIZE_MAX) {
            reply.error(QString::fromLatin1(kBadArguments), QStringLiteral("setSize needs a positive width and height"));
            return;
        }
        setSize(window, QSize(int(width.toInteger()), int(height.toInteger())));
    } else if (method == QLatin1String("center")) {
        center(window);
    } else if (method == QLatin1String("setTitle")) {
        const QCborValue title = map.value(QStringLiteral("title"));
        if (!title.isString()) {
            reply.error(QString::fromLatin1(kBadArguments), QStringLiteral("setTitle needs a title"));
            return;
        }
        window->setWindowTitle(title.toString());
    } else if (method == QLatin1String("setResizable")) {
        bool value = false;
        if (!flag(&value))
            return;
        setResizable(window, value);
    } else if (method == QLatin1String("setMaximizable")) {
        bool value = false;
        if (!flag(&value))
            return;
        setMaximizable(window, value);
    } else if (method == QLatin1String("show")) {
        window->show();
    } else if (method == QLatin1String("focus")) {
        window->raise();
        window->activateWindow();
    } else {
        reply.error(QString::fromLatin1(engine::kNotImplemented), method);
        return;
    }
    reply.success();
}

// The screen area a window's frame may take: the screen's available area less the frame's own margins.
static QSize roomFor(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without a screen there is nothing to fit into, so the size is left unlimited.
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // frameGeometry() includes the decoration and size() does not. With 1920x1040 available and a
    // decoration adding 2x30, the content may take 1918x1010.
    const QSize frame = window->frameGeometry().size() - window->size();
    return (screen->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
}

void WindowPlugin::setSize(QWidget *window, QSize size)
{
    // A page larger than the screen scrolls inside a window that the screen holds.
    size = size.boundedTo(roomFor(window));
    // A fixed window has equal minimum and maximum sizes, so resize() would be held at the old
    // size; setFixedSize() moves both limits.
    if (m_resizable)
        window->resize(size);
    else
        window->setFixedSize(size);
}

void WindowPlugin::setResizable(QWidget *window, bool value)
{
    m_resizable = value;
    if (value) {
        // Lifts the limits that setFixedSize() left behind; the window keeps its present size
        // until someone changes it.
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        window->setFixedSize(window->size());
    }
}

void WindowPlugin::setMaximizable(QWidget *window, bool value)
{
    // The decoration is spelled out so that the maximize button alone can be left off.
    Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    flags.setFlag(Qt::WindowMaximizeButtonHint, value);
    // With nothing to change, returning here spares a visible window from being hidden and shown
    // again.
    if (flags == window->windowFlags())
        return;
    // Changing the flags of a shown window hides it; show it again as it was.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);
    if (wasVisible)
        window->show();
}

void WindowPlugin::center(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The whole frame is centred, since move() places a top-level window by its frame's corner. In
    // an area of 1920x1040 at 0,0 an 800x600 frame goes to 560,220; one 2000 wide would start at
    // -40 and is moved to 0.
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    // Never above or left of the area, so the title bar and the page's back arrow stay reachable.
    frame.moveTopLeft(QPoint(std::max(frame.left(), area.left()), std::max(frame.top(), area.top())));
    window->move(frame.topLeft());
}
