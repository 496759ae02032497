#pragma once

#include <QObject>

#include <functional>

// Holds back work that can wait (opening the MIDI APIs, reaching the session bus) until the application's
// first window is on screen, so it does not compete with the first frame. Without a window on screen by
// kLatestMs, the work runs anyway.
class FirstFrame : public QObject
{
public:
    static constexpr int kLatestMs = 1000;

    enum class When { Now, AfterFirstFrame };
    // Runs work once, at once or after the first frame, on context's thread unless context is gone by then.
    static void run(QObject *context, When when, std::function<void()> work);

private:
    FirstFrame(QObject *context, std::function<void()> work);
    void fire();

    std::function<void()> m_work;
};
