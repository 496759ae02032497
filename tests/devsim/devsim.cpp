// devsim: the simulated device as its own JACK client, for end-to-end tests over real MIDI.
//
//   devsim --name "TAVEX25 PRIVATE" [--identity TAVEX25_12] [--region 4:3000] [--region 5:0:8192]
//          [--load 4:0:file.bin] [--dump-on-exit dir/] [--midi-stdin]
//
// --region R:SIZE or R:ADDRESS:SIZE adds zeroed memory; --load R:ADDRESS:FILE preloads a file's bytes.
// Prints "devsim ready" once its ports are up. On SIGINT or SIGTERM it stops and, with --dump-on-exit,
// writes each memory window to DIR/R_ADDRESS.bin. When the JACK server goes away it does the same and
// ends with status 1. With --midi-stdin each line of hexadecimal bytes read from standard input
// ("F0 35 73 64 00 05 01 00 F7") is sent as if the device had sent it, as its keys and pads do.
// On exit it prints "devsim: took N requests", every protocol request it answered, repeats included.
#include "tests/devsim/jack_sim_device.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace {

JackSimDevice *g_device = nullptr;

void onSignal(int)
{
    if (g_device)
        g_device->stop(); // an atomic store and a semaphore release
}

struct Window {
    std::uint8_t region;
    std::uint32_t address;
    std::uint32_t size;
};

struct Options {
    QString name;
    QString identity;
    std::vector<Window> windows;
    std::vector<std::tuple<std::uint8_t, std::uint32_t, QString>> loads;
    QString dumpDir;
    bool midiFromStdin = false;
};

std::optional<std::uint32_t> number(const QString &text, std::uint32_t max)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, 0);
    if (!ok || value > max)
        return std::nullopt;
    return std::uint32_t(value);
}

int usage(const char *why)
{
    std::fprintf(stderr, "devsim: %s\nusage: devsim --name NAME [--identity TEXT] [--region R:[ADDRESS:]SIZE]... "
                         "[--load R:ADDRESS:FILE]... [--dump-on-exit DIR] [--midi-stdin]\n", why);
    return 2;
}

std::optional<Options> parse(int argc, char **argv, const char **why)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString flag = QString::fromLocal8Bit(argv[i]);
        if (flag == QLatin1String("--midi-stdin")) {
            options.midiFromStdin = true;
            continue;
        }
        if (i + 1 >= argc) {
            *why = "an option lacks its value";
            return std::nullopt;
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (flag == QLatin1String("--name")) {
            options.name = value;
        } else if (flag == QLatin1String("--identity")) {
            options.identity = value;
        } else if (flag == QLatin1String("--region")) {
            const QStringList parts = value.split(QLatin1Char(':'));
            const auto region = number(parts.value(0), 0xFF);
            const auto address = parts.size() == 3 ? number(parts[1], 0xFFFFFFFF) : std::optional<std::uint32_t>(0);
            const auto size = number(parts.last(), 64 * 1024 * 1024);
            if (parts.size() < 2 || parts.size() > 3 || !region || !address || !size) {
                *why = "--region takes R:SIZE or R:ADDRESS:SIZE";
                return std::nullopt;
            }
            options.windows.push_back(Window{std::uint8_t(*region), *address, *size});
        } else if (flag == QLatin1String("--load")) {
            const QStringList parts = value.split(QLatin1Char(':'));
            const auto region = number(parts.value(0), 0xFF);
            const auto address = number(parts.value(1), 0xFFFFFFFF);
            if (parts.size() < 3 || !region || !address) {
                *why = "--load takes R:ADDRESS:FILE";
                return std::nullopt;
            }
            options.loads.emplace_back(std::uint8_t(*region), *address, parts.mid(2).join(QLatin1Char(':')));
        } else if (flag == QLatin1String("--dump-on-exit")) {
            options.dumpDir = value;
        } else {
            *why = "unknown option";
            return std::nullopt;
        }
    }
    if (options.name.isEmpty()) {
        *why = "--name is required";
        return std::nullopt;
    }
    return options;
}

// "F0 35 73" → its bytes; none unless every word is one or two hexadecimal digits.
std::optional<Bytes> hexLine(const QString &line)
{
    Bytes bytes;
    for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = word.toUInt(&ok, 16);
        if (!ok || word.size() > 2)
            return std::nullopt;
        bytes.push_back(std::uint8_t(value));
    }
    return bytes;
}

bool dump(const SimDevice &device, const std::vector<Window> &windows, const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    bool ok = true;
    for (const Window &window : windows) {
        const auto bytes = device.memory(window.region, window.address, window.size);
        QFile file(QDir(dir).filePath(QStringLiteral("%1_%2.bin").arg(window.region).arg(window.address)));
        ok = ok && bytes && file.open(QIODevice::WriteOnly)
             && file.write(reinterpret_cast<const char *>(bytes->data()), qint64(bytes->size())) == qint64(bytes->size());
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const char *why = "";
    const auto options = parse(argc, argv, &why);
    if (!options)
        return usage(why);

    SimDevice device(options->name, options->identity);
    for (const Window &window : options->windows)
        device.addWindow(window.region, window.address, window.size);
    for (const auto &[region, address, path] : options->loads) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return usage("cannot read a --load file");
        const QByteArray data = file.readAll();
        if (!device.load(region, address, Bytes(data.begin(), data.end())))
            return usage("a --load file does not fit a --region");
    }

    JackSimDevice jack(device);
    std::string error;
    if (!jack.open(options->name.toStdString(), &error)) {
        std::fprintf(stderr, "devsim: cannot open the JACK client \"%s\": %s\n", qPrintable(options->name), error.c_str());
        return 1;
    }
    g_device = &jack;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    if (options->midiFromStdin) {
        // Blocks in its read until the process ends, so it is not joined.
        std::thread([&jack] {
            std::string line;
            while (std::getline(std::cin, line)) {
                if (const auto bytes = hexLine(QString::fromStdString(line)); bytes && !bytes->empty())
                    jack.sendFromDevice(*bytes);
                else
                    std::fprintf(stderr, "devsim: not a line of hexadecimal bytes: %s\n", line.c_str());
            }
        }).detach();
    }

    std::printf("devsim ready\n");
    std::fflush(stdout);
    jack.run();
    jack.close();
    g_device = nullptr;

    std::fprintf(stderr, "devsim: took %zu requests\n", device.requests().size());
    if (jack.dropped() > 0)
        std::fprintf(stderr, "devsim: %llu incoming messages were dropped\n", static_cast<unsigned long long>(jack.dropped()));
    if (!options->dumpDir.isEmpty() && !dump(device, options->windows, options->dumpDir)) {
        std::fprintf(stderr, "devsim: cannot dump the memory into %s\n", qPrintable(options->dumpDir));
        return 1;
    }
    if (jack.serverGone()) {
        std::fprintf(stderr, "devsim: the JACK server went away\n");
        return 1;
    }
    return 0;
}
