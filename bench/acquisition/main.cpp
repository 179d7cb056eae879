// Times a two-channel acquisition of the largest InfiniiVision record (62500 words per channel)
// through Oscilab's driver over the socket transport, against the standalone simulator server,
// beside a bare loopback socket and the Python VISA client (pyvisa with pyvisa-py) sending the
// same queries and reading the same bytes. Prints the median of each and the ratios.
//   bench_acquisition [--repeats N] [--server PATH] [--python PATH]
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "drivers/agilent.h"
#include "link/liaison.h"
#include "raw_client.h"

namespace {

#ifndef SIMSERVER
// Path of the simulator executable, unless the build defines another or --server replaces it.
#define SIMSERVER "simserver"
#endif

using Clock = std::chrono::steady_clock;

// Sent once to each client before timing: stop acquiring so the record stays fixed, take the
// maximum number of points, and transfer them as 16-bit words with the low byte first.
const QList<QByteArray> kSetup = {":STOP", ":WAV:POIN:MODE MAX", ":WAV:POIN MAX", ":WAV:FORM WORD",
                                  ":WAV:BYT LSBF"};

// Takes the vector by value so sorting leaves the caller's times alone; an even count gives the
// upper middle (four times give index 2), and no times give 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int repeats = 20;
    QString server = QStringLiteral(SIMSERVER);
    QString python = QStringLiteral("/usr/bin/python3");
    // Options come in name/value pairs; a trailing name with no value is ignored, and an unknown
    // name skips its pair. Repeats below 1, or unparsable (atoi gives 0), become 1.
    for (int k = 1; k + 1 < argc; k += 2) {
        if (!std::strcmp(argv[k], "--repeats")) repeats = std::max(1, std::atoi(argv[k + 1]));
        if (!std::strcmp(argv[k], "--server")) server = QString::fromLocal8Bit(argv[k + 1]);
        if (!std::strcmp(argv[k], "--python")) python = QString::fromLocal8Bit(argv[k + 1]);
    }

    QProcess simserver;
    // Port 0 lets the server pick a free port; its first output line names the resource, parsed
    // below.
    simserver.start(server, {"--bench=dsox2002a,33220a,rc-lowpass", "--port=0"});
    QByteArray banner;
    // Collects standard output until a whole line has arrived, or until 10 s pass with nothing
    // new.
    while (!banner.contains('\n') && simserver.waitForReadyRead(10000))
        banner += simserver.readAllStandardOutput();
    // Group 1 is the full resource name for the driver and the Python client; group 2 is the port
    // for the bare socket.
    const QRegularExpressionMatch m =
        QRegularExpression("(TCPIP0::127\\.0\\.0\\.1::(\\d+)::SOCKET)").match(banner);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "the simulator server did not start (%s)\n", qPrintable(server));
        return 1;
    }
    const QString resource = m.captured(1);
    const quint16 port = m.captured(2).toUShort();
    std::printf("server: %s\nrecord: 2 channels x 62500 words, %d repetitions\n\n",
                qPrintable(resource), repeats);

    // Oscilab's driver over the socket backend.
    startLink();
    std::vector<double> driverTimes;
    int samples = 0;
    {
        // The scope object lives only inside this block, so it is destroyed before stopLink is
        // called.
        TAgilent scope;
        scope.init(resource);
        if (!scope.getOpen() || !scope.infiniVision) {
            std::fprintf(stderr, "the driver could not open %s\n", qPrintable(resource));
            return 1;
        }
        for (const QByteArray& c : kSetup) scope.writeString(c);
        for (int r = 0; r <= repeats; ++r) {
            const Clock::time_point start = Clock::now();
            // samples keeps the last run's total, checked at exit against two channels of 62500
            // words.
            samples = scope.litVoieMots(1) + scope.litVoieMots(2);
            if (r > 0) driverTimes.push_back(secondsSince(start));  // the first one warms up
        }
    }
    stopLink();

    // The bare socket.
    std::vector<double> rawTimes;
    qint64 rawBytes = 0;
    {
        RawClient client;
        if (!client.connectTo(port)) {
            std::fprintf(stderr, "cannot connect to port %u\n", unsigned(port));
            return 1;
        }
        for (const QByteArray& c : kSetup) client.write(c);
        for (int r = 0; r <= repeats; ++r) {
            const Clock::time_point start = Clock::now();
            // rawBytes keeps the last run's data bytes, compared at exit with two bytes per driver
            // sample.
            rawBytes = rawAcquisition(client);
            if (r > 0) rawTimes.push_back(secondsSince(start));
        }
    }

    // The Python VISA client.
    std::vector<double> pythonTimes;
    qint64 pythonBytes = 0;
    {
        QProcess py;
        // The script path comes from the build; the script gets the resource and the repeat count
        // and is given up to 600 s.
        py.start(python, {QStringLiteral(PYVISA_SCRIPT), resource, QString::number(repeats)});
        py.waitForFinished(600000);
        const QList<QByteArray> lines = py.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            // Each line "seconds bytes" is one timing; lines without exactly two space-separated
            // fields, such as the empty one after the last newline, are skipped. pythonBytes keeps
            // the last line's count.
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 2) continue;
            pythonTimes.push_back(f[0].toDouble());
            pythonBytes = f[1].toLongLong();
        }
        // A failed Python client is reported but does not stop the run; its row and ratio are just
        // left out.
        if (pythonTimes.empty())
            std::fprintf(stderr, "python client failed: %s\n",
                         py.readAllStandardError().constData());
    }
    simserver.kill();
    simserver.waitForFinished();

    const double driver = median(driverTimes);
    const double raw = median(rawTimes);
    const double pyvisa = median(pythonTimes);
    std::printf("%-26s %10s %12s\n", "client", "median ms", "data bytes");
    std::printf("%-26s %10.2f %12d\n", "Oscilab driver (tcpip)", driver * 1e3, samples * 2);
    std::printf("%-26s %10.2f %12lld\n", "raw loopback socket", raw * 1e3,
                static_cast<long long>(rawBytes));
    if (!pythonTimes.empty())
        std::printf("%-26s %10.2f %12lld\n", "pyvisa + pyvisa-py", pyvisa * 1e3,
                    static_cast<long long>(pythonBytes));
    // A ratio prints 0 when its divisor median is 0, i.e. no timings were gathered.
    std::printf("\ndriver / raw socket: %.2f\n", raw > 0 ? driver / raw : 0.0);
    if (!pythonTimes.empty())
        std::printf("pyvisa / driver:     %.2f\n", driver > 0 ? pyvisa / driver : 0.0);
    // Succeeds only when the driver read 125000 samples and the socket got exactly 250000 data
    // bytes, two per sample.
    return samples == 2 * 62500 && rawBytes == samples * 2 ? 0 : 1;
}
