#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/sysex_codec.h"
#include "lib/core/usb/usb_connect.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QTest>

using namespace std::chrono_literals;

class TestTransport : public QObject
{
    Q_OBJECT

private slots:
    void readWriteAgainstSimulatedDevice()
    {
        TestEnv env;
        SimDevice *dev = env.midi().addDevice(QStringLiteral("TAVEX25 PRIVATE"), QStringLiteral("TAVEX25_12"));
        dev->addRegion(4, 3000);
        Bytes image(2500);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 7);
        QVERIFY(dev->load(4, 0, image));

        MidiTransport transport;
        UsbConnect usb(&transport);
        runTask(transport.connect(env.infoOf(dev)));
        const auto id = runTask(usb.queryNameAndVersion());
        QVERIFY(id);
        QCOMPARE(id->name, QStringLiteral("TAVEX25"));
        QCOMPARE(id->version, 12);
        const auto read = runTask(usb.flashRead(4, 0, 2500));
        QVERIFY(read);
        QVERIFY(*read == image);
        QVERIFY(runTask(usb.flashWrite(4, 10, Bytes(1025, 0xAB))));
        QVERIFY(*dev->memory(4, 10, 1025) == Bytes(1025, 0xAB));
        QVERIFY(runTask(usb.flashSave0(4)));
        QCOMPARE(dev->commits(4), 1);
    }
};

QTEST_MAIN(TestTransport)
#include "test_transport.moc"
