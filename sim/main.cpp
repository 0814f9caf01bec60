// quorix-programmer-sim: a Quorix programmer on a pseudo-terminal, for trying the program without
// the device. Prints the path of its port, then serves until interrupted.
#include "link/Pacchetto.h"
#include "sim/ChiaveSim.h"
#include "sim/ProgrammerSim.h"
#include "sim/TransmitterSim.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Printed for an unknown option, an option missing its value, or a --key text that parseKey
// rejects; main then exits with 2.
void usage()
{
    std::fprintf(stderr,
        "usage: quorix-programmer-sim [--image FILE | --sample 16|64] [--codes N] [--installation ID]\n"
        "                             [--no-number] [--pin N] [--no-memory] [--key ID:FIRST-LAST[:LABEL]]\n"
        "                             [--log] [--real-rate] [--tx-code N]\n"
        "  --image FILE      serve a memory image (2048 bytes: 24LC16, 8192 bytes: 24LC64)\n"
        "  --sample 16|64    serve a generated 24LC16 or 24LC64 memory (default: 64)\n"
        "  --codes N         codes in the generated memory (default 40)\n"
        "  --installation ID installation number of the generated memory (default 1)\n"
        "  --no-number       the generated memory carries no installation number\n"
        "  --pin N           the generated memory is protected by the PIN N\n"
        "  --no-memory       an empty socket\n"
        "  --key ID:FIRST-LAST[:LABEL]\n"
        "                    a virtual-code key with that ID and code range, all codes free\n"
        "                    (no LABEL: a key never labelled)\n"
        "  --log             print every request and reply\n"
        "  --real-rate       pace replies at 4800 baud\n"
        "  --tx-code N       the code of the new transmitter the simulated user programs (default 7654321)\n");
}

// A frame as its packet's digits; anything else as its raw bytes.
QByteArray shown(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return "(silence)";
    // Only bytes of exactly one frame's size are decoded; anything else, or a frame that fails to
    // decode, is shown as spaced hex.
    const QString packet = bytes.size() == ByteFrame ? DecodificaPac(bytes) : QString();
    return packet.isEmpty() ? "raw " + bytes.toHex(' ').toUpper() : packet.toLatin1();
}

void printEntry(const sim::LogEntry& e)
{
    std::printf("%s -> %s%s\n", shown(e.request.raw).constData(), shown(e.reply).constData(),
                e.request.isProbe ? "  [link probe]" : "");
    // Flushed per line, so piped output shows each request as it is served.
    std::fflush(stdout);
}

// "ID:FIRST-LAST[:LABEL]"
std::optional<sim::VirtualKey> parseKey(const char* text)
{
    // Missing parts become empty strings, which then fail the numeric checks.
    const QStringList parts = QString::fromLocal8Bit(text).split(':');
    const QStringList range = parts.value(1).split('-');
    bool okId = false, okFirst = false, okLast = false;
    const int id = parts.value(0).toInt(&okId);
    const uint first = range.value(0).toUInt(&okFirst);
    const uint last = range.value(1).toUInt(&okLast);
    // A positive ID and at most 2048 codes: "7:100-199:Front" gives ID 7, codes 100 to 199 and the
    // label Front, while "7:200-100" is rejected.
    if (!okId || !okFirst || !okLast || id <= 0 || last < first || last - first >= 2048)
        return std::nullopt;
    auto key = sim::VirtualKey::fresh(id, first, last);
    // Everything after the second colon is joined again, so a label may itself contain colons.
    if (parts.size() > 2)
        key.setLabel(parts.mid(2).join(':'));
    return key;
}

}  // namespace

int main(int argc, char** argv)
{
    QString image;
    sim::Chip chip = sim::Chip::C24LC64;
    int codes = 40;
    int installation = 1;
    bool noNumber = false;
    double pin = -1;
    bool log = false, realRate = false;
    int32_t txCode = 7654321;
    std::optional<sim::VirtualKey> key;
    // Options are read in order, and a later one overrides an earlier one. Values go through atoi
    // or atof, so non-numeric text becomes 0.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // A --sample value other than "16" selects the 24LC64. For --key, the assignment doubles
        // as the test: a rejected key leaves the optional empty and falls through to usage.
        if (arg == "--image" && hasValue)
            image = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--sample" && hasValue)
            chip = std::strcmp(argv[++i], "16") == 0 ? sim::Chip::C24LC16 : sim::Chip::C24LC64;
        else if (arg == "--codes" && hasValue)
            codes = std::atoi(argv[++i]);
        else if (arg == "--installation" && hasValue)
            installation = std::atoi(argv[++i]);
        else if (arg == "--no-number")
            noNumber = true;
        else if (arg == "--pin" && hasValue)
            pin = std::atof(argv[++i]);
        else if (arg == "--no-memory")
            chip = sim::Chip::None;
        else if (arg == "--key" && hasValue && (key = parseKey(argv[++i])))
            ;
        else if (arg == "--log")
            log = true;
        else if (arg == "--real-rate")
            realRate = true;
        else if (arg == "--tx-code" && hasValue)
            txCode = std::atoi(argv[++i]);
        else {
            usage();
            return 2;
        }
    }

    // Block the stop signals before the serving thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // The serving thread, started in ProgrammerSim's constructor, inherits this mask.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::ProgrammerSim programmer;
    // With an image, the sample, number and PIN options are ignored.
    if (!image.isEmpty()) {
        QFile file(image);
        // A file of the wrong size fails in setImage.
        if (!file.open(QIODevice::ReadOnly) || !programmer.setImage(file.readAll())) {
            std::fprintf(stderr, "%s: not a readable 2048- or 8192-byte memory image\n", qPrintable(image));
            return 1;
        }
    } else {
        // The chip is set before filling, because capacity and record layout depend on it;
        // --no-memory leaves an empty buffer, so none of the fixtures store anything.
        programmer.setChip(chip);
        programmer.fillSample(codes, installation);
        // These run after fillSample, so they overwrite what it wrote.
        if (noNumber)
            programmer.clearInstallationNumber();
        if (pin >= 0)
            programmer.setPinCode(pin);
    }
    programmer.setRealRate(realRate);
    sim::ChiaveSim keySocket(programmer);
    if (key)
        keySocket.plug(*key);
    // A transmitter programming plays itself: the user presses the new transmitter's key, then
    // attaches the programming key, each a moment after the programmer asks.
    sim::TransmitterSim transmitter(programmer, &keySocket);
    // Every command-04 dialogue follows this script.
    transmitter.setUser({.newCode = txCode, .pauseMs = 1500});
    // Requests are printed from the serving thread.
    if (log)
        programmer.setLogger(printEntry);

    // The port path is printed before any request, so a script can read it first.
    std::printf("%s\n", qPrintable(programmer.portPath()));
    std::fflush(stdout);
    int signal = 0;
    // Blocks until SIGINT, SIGTERM or SIGHUP arrives. Returning then destroys the objects in
    // reverse order, and the ProgrammerSim destructor stops and joins its thread.
    sigwait(&stopSignals, &signal);
    return 0;
}
