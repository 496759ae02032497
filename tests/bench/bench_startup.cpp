// Start-up against the smallest Qt Widgets program: both are started in turn, each timed from its exec to
// its "window shown" line (offscreen, the host's debug category on), and the medians are compared.
//   bench_startup [runs [veloran]]   (another build's veloran in place of this one, for comparisons)
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Program {
    const char *label;
    QString path;
    std::vector<double> ms;
};

// Milliseconds from exec to the shown window, or none when it never showed one.
std::optional<double> timeToWindow(const QString &path)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A real display when there is one (a mapped window, as a user gets it); offscreen otherwise.
    if (!environment.contains(QStringLiteral("DISPLAY")) || environment.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen"))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veloran.host.debug=true"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    process.start(path, {});
    const QDeadlineTimer deadline(20000);
    std::optional<double> elapsed;
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        output += process.readAll();
        if (output.contains("window shown")) {
            elapsed = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (!elapsed)
        std::fprintf(stderr, "%s showed no window:\n%s\n", qPrintable(path), output.constData());
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 21;
    const QString veloran = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VELORAN_HOST_PATH);
    std::vector<Program> programs{{"veloran", veloran, {}},
                                  {"plain Qt Widgets window", QStringLiteral(VELORAN_REFERENCE_PATH), {}}};
    // One untimed start each fills the file cache; then they take turns, so both meet the same load.
    for (Program &program : programs) {
        if (!timeToWindow(program.path))
            return 1;
    }
    for (int run = 0; run < runs; ++run) {
        for (Program &program : programs) {
            const std::optional<double> ms = timeToWindow(program.path);
            if (!ms)
                return 1;
            program.ms.push_back(*ms);
        }
    }
    const double ours = median(programs[0].ms);
    const double reference = median(programs[1].ms);
    std::printf("start-up to a shown window, median of %d runs: %s %.1f ms, %s %.1f ms\n", runs, programs[0].label,
                ours, programs[1].label, reference);
    std::printf("start-up ratio (veloran / plain Qt Widgets window): %.2f\n", ours / reference);
    return 0;
}
