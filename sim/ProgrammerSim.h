#pragma once
// A Quorix programmer on a pseudo-terminal: the memory in its socket, the memory commands 01, 02
// and 03, the serial settings window's unframed link probe, a request log and fault injection per
// request. It serves its port from a thread of its own, so tests run it in-process.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sim {

enum class Chip { None, C24LC16, C24LC64 };

// The bytes of a chip: 2048, 8192, or none.
int chipSize(Chip chip);

// A request as the programmer received it.
struct Request {
    QByteArray raw;      // the 18 bytes as they came
    QString packet;      // the 18 digits of the decoded frame; "" when the bytes were no frame
    uint8_t command = 0;
    uint16_t address = 0;  // bytes 1-2
    QString data;          // digits 7-18 (bytes 3-8)
    bool isProbe = false;  // the serial settings window's plain-text link probe
};

enum class FaultKind {
    Silence,       // no reply at all
    Refusal,       // byte 0 of the reply is 08
    BrokenPair,    // the complement of pair `param` (0-8) is wrong
    Length,        // the reply is cut or padded to `param` bytes
    Split,         // the reply comes in two chunks, `param` ms apart
    Late,          // the reply comes `param` ms late
    WrongCommand,  // byte 0 of the reply is off by one
    WrongAddress,  // the reply names the address 6 bytes further on
    WrongEcho,     // the first data byte of the reply is off by one
};

struct Fault {
    std::function<bool(const Request&)> when;  // the requests it hits; empty: every request
    FaultKind kind = FaultKind::Silence;
    int param = 0;
    int times = -1;  // how many matching requests it spoils before it clears; -1: never clears
};

struct LogEntry {
    Request request;
    QByteArray reply;                  // the bytes sent back (all chunks)
    std::optional<FaultKind> fault;    // the fault that spoiled it, if any
};

// A command beyond 01, 02, 03 (the virtual-code key, transmitter programming), or one of those
// served another way (it takes their place): gets the request
// and the memory, returns the reply packet (18 digits) or nothing for silence. It runs on the
// simulator's thread with its lock held: it must not call the simulator.
using CommandHandler = std::function<std::optional<QString>(const Request&, QByteArray& memory)>;

// Request predicates for faults.
std::function<bool(const Request&)> command(uint8_t c);
std::function<bool(const Request&)> readOf(uint16_t address);
std::function<bool(const Request&)> writeOf(uint16_t address);

class ProgrammerSim {
public:
    ProgrammerSim();
    ~ProgrammerSim();
    ProgrammerSim(const ProgrammerSim&) = delete;
    ProgrammerSim& operator=(const ProgrammerSim&) = delete;

    // The path of the terminal a program opens as its serial port.
    QString portPath() const { return portPath_; }

    // The memory in the socket: a blank chip (all FF) of the given type, or an image of one.
    void setChip(Chip chip);
    bool setImage(const QByteArray& image);  // false unless 2048 or 8192 bytes
    Chip chip() const;
    QByteArray image() const;

    // Fixtures, written with the program's own codecs.
    void setHeader(int numLoc, int numCod, const QString& strip);
    void setLocation(int loc, int32_t code, bool chA, bool chB, bool chC, bool chD, int counter);
    QString location(int loc) const;  // the 12 digits of a slot
    void setInstallationNumber(int32_t id);
    void setPin(const QString& digest16);
    void setPinCode(double pin);         // the digest of a PIN, as the programmer stores it
    void clearInstallationNumber();      // a memory that carries no number (FF at 0x0010)
    void setReceiverKeysDisabled(bool disabled);
    void setBytes(int address, const QString& hex);
    // A written memory with about `codes` codes (a few emptied slots among them) and the number.
    void fillSample(int codes, int32_t installation);
    QString bytes(int address, int count) const;

    // Bytes answered to the link probe (18 by default; 0: silence).
    void setProbeReplyLength(int bytes);

    void addFault(const Fault& fault);
    void clearFaults();

    std::vector<LogEntry> log() const;
    int countRequests(const std::function<bool(const Request&)>& when = {}) const;
    void clearLog();
    // Called from the simulator's thread for every request served.
    void setLogger(std::function<void(const LogEntry&)> logger);

    // Replies paced at 4800 baud: each request's bytes take their wire time before the reply
    // starts, and the reply leaves byte by byte at the same rate.
    void setRealRate(bool on);

    void registerCommand(uint8_t command, CommandHandler handler);

    // Bytes the programmer sends of its own accord (the user pressed something on it), `delay`
    // from now. Safe from a command handler: they never overtake the reply being served.
    void sendUnsolicited(const QByteArray& bytes, std::chrono::milliseconds delay = {});
    // How many of those have been written to the port so far.
    int unsolicitedSent() const { return unsolicitedSent_; }

private:
    void serve();
    void handle(const QByteArray& raw);
    // These three run with the mutex held.
    std::optional<QString> answer(const Request& request);
    std::optional<Fault> takeFault(const Request& request);
    QByteArray applyFault(const QString& reply, const std::optional<Fault>& fault);
    // These return false when the simulator is stopping.
    bool send(const QByteArray& bytes, const std::optional<Fault>& fault, bool realRate);
    bool write(const QByteArray& bytes, bool realRate);
    bool writeAll(const QByteArray& bytes);
    bool pauseUntil(std::chrono::steady_clock::time_point due);
    // Sends what is due of the unsolicited bytes; returns how long until the next is due (-1: none).
    int deliverUnsolicited(bool& stopped);
    uint8_t memoryByte(int address) const;
    void storeBytes(int address, const QByteArray& bytes);

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stop_ = false;
    Chip chip_ = Chip::C24LC64;
    QByteArray memory_;
    int probeReplyLength_ = 18;
    bool realRate_ = false;
    std::vector<Fault> faults_;
    std::vector<LogEntry> log_;
    std::function<void(const LogEntry&)> logger_;
    std::map<uint8_t, CommandHandler> handlers_;
    std::mutex outboxMutex_;  // apart from mutex_: command handlers queue while mutex_ is held
    std::vector<std::pair<std::chrono::steady_clock::time_point, QByteArray>> outbox_;
    std::atomic<int> unsolicitedSent_ = 0;

    int master_ = -1;
    int slave_ = -1;
    int wakeFd_ = -1;
    QString portPath_;
    std::thread thread_;
};

}  // namespace sim
