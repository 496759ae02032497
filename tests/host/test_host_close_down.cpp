#include "engine/engine_view.h"
#include "host/close_down.h"
#include "host/main_window.h"
#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/core/http/update_checker.h"
#include "lib/core/usb/midi_service.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/navigation.h"
#include "lib/desktop/pages/zemra_pad/zemra_pad_desktop_page.h"
#include "lib/generated/l10n.h"
#include "tests/sim/sim_midi_plugin.h"
#include "tests/support/page_rig.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

// Closing the window while a device page is shown ends the program as cleanly as closing it from the device
// list: the sanitizer build's leak check at this test's exit is the proof that nothing the page was waiting for
// is left suspended.
class TestHostCloseDown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        localizeApplication();
        // The firmware check asks a manifest that is not there, at once (no network in tests).
        update_manifest::setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/none.json")));
    }

    void closesWithAPageShown_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("checkStalls");
        QTest::newRow("page shown") << true << false;
        QTest::newRow("page still loading") << false << false;
        QTest::newRow("firmware check still waiting") << false << true;
    }

    void closesWithAPageShown()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, checkStalls);
        // A server that takes the request and never answers keeps the firmware check waiting.
        QTcpServer &silent = m_silent;
        QList<QTcpSocket *> &held = m_held;
        if (checkStalls) {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            connect(&silent, &QTcpServer::newConnection, &silent, [&] {
                while (QTcpSocket *s = silent.nextPendingConnection())
                    held.append(s);
            });
            update_manifest::setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/manifest.json").arg(silent.serverPort())));
        }
        auto window = std::make_unique<MainWindow>();
        auto *view = new engine::EngineView;
        // A child of the window made before the view goes first, while the view's channels are still there,
        // as the platform plug-ins go before the engine's channels in the program.
        auto *midi = new SimMidiPlugin(view->messenger(), window.get());
        window->setCentralWidget(view);
        new MidiService(view->messenger(), view);
        SimDevice *dev = midi->addDevice(QStringLiteral("ZEMRA-PAD"), QStringLiteral("ZEMRA-PAD_2"));
        dev->addWindow(4, 0, 12);
        dev->load(4, 0, {120, 0, 50, 4, 0, 0, 2, 0, 1, 1, 0, 0});
        dev->addWindow(5, 0, ZemraPadUsrListData::kSize);
        dev->load(5, 0, patternImage(ZemraPadUsrListData::kSize, 3, 4));
        view->pushPage(new QWidget); // the device list's place under the page
        settle();

        auto *page = new ZemraPadDesktopPage(MidiDeviceInfo{midi->idOf(dev), dev->portName(), QStringLiteral("sim"), false},
                                             DesktopFilterDevice{QStringLiteral("ZEMRA-PAD"), QStringLiteral("zemra_pad.svg")});
        // A poll goes out every few milliseconds, so one is in flight when the window closes.
        page->setPollInterval(std::chrono::milliseconds(5));
        // As the device list opens a page: it waits for the page to close, to take the window back.
        pushPageAndWait(view, page);
        window->show();
        if (loaded)
            PageRig::waitUntil([page] { return !page->isLoading() && page->content(); });
        else if (checkStalls)
            PageRig::waitUntil([&held] { return !held.isEmpty() && held.first()->bytesAvailable() > 0; });
        else
            settle(1);

        QVERIFY(window->close());
        closeDown(std::move(window));
        QVERIFY(!window);
        // Every network fetch has ended and its manager is gone: the waiting check let go of its connection.
        QCOMPARE(qApp->findChildren<QNetworkAccessManager *>().size(), 0);
        if (checkStalls)
            QTRY_COMPARE(held.first()->state(), QAbstractSocket::UnconnectedState);
        update_manifest::setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/none.json")));
    }

private:
    // Outlives the window, as a server out there does.
    QTcpServer m_silent;
    QList<QTcpSocket *> m_held;
};

QTEST_MAIN(TestHostCloseDown)
#include "test_host_close_down.moc"
