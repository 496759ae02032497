// Starts the real veloran from its bundle, waits for its window, closes it and checks the exit status.
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

class TestHostSmoke : public QObject
{
    Q_OBJECT

private slots:
    void startsShowsAndQuits()
    {
        QProcess veloran;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The host says "window shown" in its debug category.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veloran.host.debug=true"));
        veloran.setProcessEnvironment(environment);
        veloran.setProcessChannelMode(QProcess::MergedChannels);
        // The install check points the test at an installed, moved bundle.
        const QString binary = qEnvironmentVariable("VELORAN_SMOKE_BINARY", QStringLiteral(VELORAN_HOST_PATH));
        veloran.start(binary, {});
        QVERIFY2(veloran.waitForStarted(5000), qPrintable(veloran.errorString()));

        QString output;
        const QDeadlineTimer deadline(20000);
        while (!output.contains(QLatin1String("window shown")) && !deadline.hasExpired()
               && veloran.state() == QProcess::Running) {
            veloran.waitForReadyRead(100);
            output += QString::fromLocal8Bit(veloran.readAll());
        }
        if (!output.contains(QLatin1String("window shown"))) {
            veloran.kill();
            veloran.waitForFinished(3000);
            QFAIL(qPrintable(QStringLiteral("veloran showed no window:\n") + output));
        }

        // SIGTERM closes the window; closing the last window ends the program.
        veloran.terminate();
        QVERIFY(veloran.waitForFinished(10000));
        output += QString::fromLocal8Bit(veloran.readAll());
        QCOMPARE(veloran.exitStatus(), QProcess::NormalExit);
        QVERIFY2(veloran.exitCode() == 0, qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestHostSmoke)
#include "test_host_smoke.moc"
