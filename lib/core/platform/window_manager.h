#pragma once

#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace engine {
class Messenger;
class MethodChannel;
} // namespace engine

// The application's client of the host's window manager. Every call answers whether the host did it.
class WindowManager
{
public:
    explicit WindowManager(engine::Messenger *messenger);
    ~WindowManager();

    // Readies the host's window for the calls below; false when there is no window to manage.
    QCoro::Task<bool> ensureInitialized();
    QCoro::Task<bool> setSize(QSize size);
    QCoro::Task<bool> center();
    QCoro::Task<bool> setTitle(const QString &title);
    QCoro::Task<bool> setResizable(bool value);
    QCoro::Task<bool> setMaximizable(bool value);
    QCoro::Task<bool> show();
    QCoro::Task<bool> focus();

    // Size, then centre: what every page does when it opens or closes.
    QCoro::Task<bool> setSizeCentered(QSize size);

private:
    QCoro::Task<bool> call(QString method, QCborValue args);
    std::unique_ptr<engine::MethodChannel> m_channel;
};
