// simserver: one instrument of a simulated bench on a loopback TCP port.
//   simserver [--bench=<description>] [--instrument=<index>] [--port=<port>]
//   simserver --local ...   reads host lines on standard input and prints each answer in
//                           hexadecimal, one line per command, without any socket.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "sim/bench.h"
#include "sim_server.h"

// Builds the simulated bench from the command line and picks one message-based instrument from it.
// With --local it answers standard input directly through SimServer::exchange; otherwise it serves
// that instrument on a loopback socket until the event loop ends. Exit code 2 means a bad bench
// description or index, and 1 means the server could not listen.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Serves one simulated instrument as a raw SCPI socket.");
    parser.addHelpOption();
    QCommandLineOption bench("bench", "Bench description (see sim/README.md).", "description",
                             "dsox2002a,33220a,rc-lowpass");
    QCommandLineOption instrument("instrument", "Index of the instrument to serve.", "index", "0");
    QCommandLineOption port("port", "TCP port on 127.0.0.1 (0: any free port).", "port", "5025");
    QCommandLineOption local("local", "Answer standard input in hexadecimal, no socket.");
    parser.addOptions({bench, instrument, port, local});
    parser.process(app);

    QString error;
    // A null bench means the description was rejected, and the reason is left in error.
    std::unique_ptr<sim::Bench> b = sim::Bench::fromDescription(parser.value(bench), &error);
    if (!b) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    bool ok = false;
    const auto index = parser.value(instrument).toULongLong(&ok);
    const auto resources = b->resources();
    // The index must parse as an unsigned number, fall inside the resource list, and name a
    // resource with a message interface. For example, "--instrument=x" fails the parse, so ok is
    // false.
    if (!ok || index >= resources.size() || !resources[index].message) {
        std::fprintf(stderr, "no message-based instrument at index %s\n",
                     parser.value(instrument).toLocal8Bit().constData());
        return 2;
    }
    sim::MessageInstrument* target = resources[index].message;

    if (parser.isSet(local)) {
        std::string line;
        // getline drops the line feed and exchange appends one again. Every input line gives
        // exactly one output line, which is empty when the instrument answered nothing, so answers
        // pair up with commands by position.
        while (std::getline(std::cin, line)) {
            const QByteArray answer = SimServer::exchange(target, QByteArray::fromStdString(line));
            std::printf("%s\n", answer.toHex().constData());
        }
        return 0;
    }

    SimServer server(target);
    const quint16 wanted = quint16(parser.value(port).toUInt(&ok));
    if (!ok || !server.listen(wanted, &error)) {
        std::fprintf(stderr, "cannot listen: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // Prints the port actually bound, so a caller that passed --port=0 learns the chosen port
    // here. The flush gets the line through a pipe before app.exec blocks.
    std::printf("%s on TCPIP0::127.0.0.1::%u::SOCKET\n", resources[index].resourceName.constData(),
                unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
