/*
 * Emulates a serial memory programmer on a Linux pseudo-terminal. A background thread, started by
 * the constructor, reads the master side, cuts the bytes into fixed-size frames and answers each
 * one from an in-process memory buffer, optionally paced at 4800 baud. Memory, chip, faults, log,
 * handlers and the stop flag sit behind mutex_, which both the test-side setters and the serving
 * thread take. Queued unsolicited bytes have their own outboxMutex_ and leave only between
 * requests. The destructor raises stop_, wakes the thread through the eventfd and the condition
 * variable, and joins it before closing the descriptors.
 */
#include "sim/ProgrammerSim.h"

#include "link/FormatoMemoria.h"
#include "link/Pacchetto.h"
#include "link/PinDigest.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// Integer microseconds per byte: 10000000 / 4800 truncates to 2083 µs, so an 18-byte frame takes
// about 37.5 ms on the wire.
constexpr auto ByteTime = std::chrono::microseconds(10 * 1000000 / 4800);  // 10 bits at 4800 baud
// Ten stray bytes followed by 100 ms of quiet are dropped by serve, so the next request starts
// aligned to a frame.
constexpr auto ResyncGap = std::chrono::milliseconds(100);  // a partial request older than this is noise
const QByteArray ProbeText = "010000000000000000";

// Upper-case hex padded to at least four digits, e.g. 0x2A gives "002A"; callers that need one
// byte take the last two digits.
QString hex4(uint32_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// The decoded packet splits into the command in digits 0-1, the address in 2-5 and the data from 6
// on; a packet starting "020010" yields command 0x02 and address 0x0010. When decoding gives an
// empty string the fields stay zero, and later checks on packet.isEmpty() tell such bytes apart.
Request parse(const QByteArray& raw)
{
    Request r;
    r.raw = raw;
    // Compared on the raw bytes before any decoding, since the probe is plain text rather than a
    // frame.
    r.isProbe = raw == ProbeText;
    r.packet = DecodificaPac(raw);
    if (!r.packet.isEmpty()) {
        r.command = static_cast<uint8_t>(r.packet.left(2).toUInt(nullptr, 16));
        r.address = static_cast<uint16_t>(r.packet.mid(2, 4).toUInt(nullptr, 16));
        r.data = r.packet.mid(6);
    }
    return r;
}

// Keeps everything after the command digits and puts 08 in front, so a request "020010..." is
// refused as "080010...".
QString refusal(const Request& r)
{
    return QStringLiteral("08") + r.packet.mid(2);
}

// An empty socket maps to 0.
int16_t tipoMemOf(Chip chip)
{
    return chip == Chip::C24LC16 ? Mem24LC16 : chip == Chip::C24LC64 ? Mem24LC64 : 0;
}

}  // namespace

int chipSize(Chip chip)
{
    switch (chip) {
    case Chip::C24LC16: return 2048;
    case Chip::C24LC64: return 8192;
    case Chip::None: return 0;
    }
    return 0;
}

std::function<bool(const Request&)> command(uint8_t c)
{
    // Every predicate requires a decoded packet, so link probes and noise never match.
    return [c](const Request& r) { return !r.packet.isEmpty() && r.command == c; };
}

std::function<bool(const Request&)> readOf(uint16_t address)
{
    // Matches only a read (0x02) at exactly this start address; a read starting one byte later
    // does not match.
    return [address](const Request& r) { return !r.packet.isEmpty() && r.command == 0x02 && r.address == address; };
}

std::function<bool(const Request&)> writeOf(uint16_t address)
{
    return [address](const Request& r) { return !r.packet.isEmpty() && r.command == 0x03 && r.address == address; };
}

ProgrammerSim::ProgrammerSim()
{
    char name[256] = {};
    // name receives the slave's device path, which portPath() reports.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);  // no echo, no line editing: the bytes pass as they are
    tcsetattr(slave_, TCSANOW, &raw);
    // Non-blocking master: serve waits in poll, and writeAll handles EAGAIN instead of blocking.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The eventfd lets other threads break the serving thread's poll, both on shutdown and when
    // unsolicited bytes are queued.
    wakeFd_ = eventfd(0, EFD_NONBLOCK);
    portPath_ = QString::fromLocal8Bit(name);
    // Starts as a blank chip of the default type, every byte 0xFF.
    memory_ = QByteArray(chipSize(chip_), char(0xFF));
    // Started last, so every field the thread reads is already set.
    thread_ = std::thread([this] { serve(); });
}

ProgrammerSim::~ProgrammerSim()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that pauseUntil's predicate and serve's checks see it.
        stop_ = true;
    }
    // notify_all cuts short any pauseUntil in progress; the eventfd write then breaks a poll that
    // may be waiting with no timeout.
    stopping_.notify_all();
    const uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
    // Joined before the descriptors close, so the thread never uses a closed one.
    thread_.join();
    ::close(wakeFd_);
    ::close(master_);
    ::close(slave_);
}

void ProgrammerSim::setChip(Chip chip)
{
    std::lock_guard lock(mutex_);
    chip_ = chip;
    // Discards the contents: the memory becomes blank at the new size. None gives an empty buffer,
    // which reads as FF and ignores writes.
    memory_ = QByteArray(chipSize(chip), char(0xFF));
}

bool ProgrammerSim::setImage(const QByteArray& image)
{
    // The type comes from the size alone: 2048 bytes give a 24LC16 and 8192 a 24LC64. Any other
    // size returns false and leaves chip and memory untouched.
    const Chip chip = image.size() == chipSize(Chip::C24LC16) ? Chip::C24LC16
                    : image.size() == chipSize(Chip::C24LC64) ? Chip::C24LC64
                                                              : Chip::None;
    if (chip == Chip::None)
        return false;
    std::lock_guard lock(mutex_);
    chip_ = chip;
    memory_ = image;
    return true;
}

Chip ProgrammerSim::chip() const
{
    std::lock_guard lock(mutex_);
    return chip_;
}

QByteArray ProgrammerSim::image() const
{
    std::lock_guard lock(mutex_);
    return memory_;
}

void ProgrammerSim::setHeader(int numLoc, int numCod, const QString& strip)
{
    // The header starts at address 0: the location count, the code count, then the strip digits as
    // given.
    setBytes(0x0000, Int2Hex4(static_cast<int16_t>(numLoc)) + Int2Hex4(static_cast<int16_t>(numCod)) + strip);
}

void ProgrammerSim::setLocation(int loc, int32_t code, bool chA, bool chB, bool chC, bool chD, int counter)
{
    // chip() takes and releases the lock before setBytes takes it again; the mutex is not
    // recursive, so these calls must not nest. The record layout depends on the chip type.
    setBytes(Loc2Ind(loc).toInt(nullptr, 16), CreaRecordLoc(code, chA, chB, chC, chD, counter, tipoMemOf(chip())));
}

QString ProgrammerSim::location(int loc) const
{
    return bytes(Loc2Ind(loc).toInt(nullptr, 16), 6);
}

void ProgrammerSim::setInstallationNumber(int32_t id)
{
    // Eight digits of number plus four zero digits, six bytes in all; clearInstallationNumber
    // writes FF over the same span.
    setBytes(IndNumeroInst.toInt(nullptr, 16), Long2Hex8(id) + QStringLiteral("0000"));
}

void ProgrammerSim::setPin(const QString& digest16)
{
    setBytes(IndPin.toInt(nullptr, 16), digest16);
}

void ProgrammerSim::setPinCode(double pin)
{
    setPin(CalcolaPin(pin));
}

void ProgrammerSim::clearInstallationNumber()
{
    setBytes(IndNumeroInst.toInt(nullptr, 16), QStringLiteral("FFFFFFFFFFFF"));
}

void ProgrammerSim::setReceiverKeysDisabled(bool disabled)
{
    setBytes(IndTastiRx.toInt(nullptr, 16), disabled ? MarcaTastiRxDisabilitati : MarcaTastiRxAbilitati);
}

void ProgrammerSim::setBytes(int address, const QString& hex)
{
    std::lock_guard lock(mutex_);
    // The bytes are written from address on and wrap past the chip's end; with no chip nothing is
    // stored.
    storeBytes(address, QByteArray::fromHex(hex.toLatin1()));
}

QString ProgrammerSim::bytes(int address, int count) const
{
    std::lock_guard lock(mutex_);
    QByteArray out;
    // Each read wraps modulo the memory size, so a count that runs past the end continues at
    // address 0.
    for (int i = 0; i < count; ++i)
        out.append(static_cast<char>(memoryByte(address + i)));
    return QString::fromLatin1(out.toHex().toUpper());
}

void ProgrammerSim::fillSample(int codes, int32_t installation)
{
    const int capacity = CapacitaLocazioni(tipoMemOf(chip()));
    // With codes 40, locations = min(capacity, 40 + 5) = 45. Slots 9, 18, 27, 36 and 45 are
    // emptied, which leaves exactly 40 stored. A smaller capacity stores fewer, and the header
    // counts what was stored.
    const int locations = std::min(capacity, codes + codes / 8);  // a few emptied slots among the codes
    int stored = 0;
    for (int loc = 1; loc <= locations; ++loc) {
        // A slot is emptied at every ninth location, and so is every slot after the wanted count
        // is reached.
        const bool emptied = loc % 9 == 0 || stored == codes;
        // Location 1 gets 1007919 and location 2 gets 1015838; an emptied slot gets code 0 and
        // counter 0.
        const int32_t code = emptied ? 0 : 1000000 + loc * 7919;
        // The channel flags follow the location number: A on odd slots, B on multiples of 3, C on
        // multiples of 4, D on multiples of 5.
        setLocation(loc, code, loc % 2 == 1, loc % 3 == 0, loc % 4 == 0, loc % 5 == 0, emptied ? 0 : loc * 3);
        stored += emptied ? 0 : 1;
    }
    // Written after the slots, so the counts are the ones the loop actually produced.
    setHeader(locations, stored, QStringLiteral("111101010101FFFF"));
    setReceiverKeysDisabled(false);
    setInstallationNumber(installation);
}

void ProgrammerSim::setProbeReplyLength(int bytes)
{
    std::lock_guard lock(mutex_);
    // handle pads the probe reply with zero bytes or cuts it to this length; 0 leaves it empty, so
    // nothing is written.
    probeReplyLength_ = bytes;
}

void ProgrammerSim::addFault(const Fault& fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
}

void ProgrammerSim::clearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<LogEntry> ProgrammerSim::log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

int ProgrammerSim::countRequests(const std::function<bool(const Request&)>& when) const
{
    std::lock_guard lock(mutex_);
    // An empty predicate counts every logged entry, probes and noise included.
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
        [&](const LogEntry& e) { return !when || when(e.request); }));
}

void ProgrammerSim::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

void ProgrammerSim::setLogger(std::function<void(const LogEntry&)> logger)
{
    std::lock_guard lock(mutex_);
    logger_ = std::move(logger);
}

void ProgrammerSim::setRealRate(bool on)
{
    std::lock_guard lock(mutex_);
    realRate_ = on;
}

void ProgrammerSim::registerCommand(uint8_t command, CommandHandler handler)
{
    std::lock_guard lock(mutex_);
    // answer looks up handlers before the built-in commands, so registering 01, 02 or 03 replaces
    // them. Registering the same command again replaces the earlier handler.
    handlers_[command] = std::move(handler);
}

void ProgrammerSim::serve()
{
    // pending collects bytes across reads until a whole frame is there; lastRead times the latest
    // arrival for the resync rule.
    QByteArray pending;
    auto lastRead = Clock::now();
    pollfd fds[2] = {{master_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    for (;;) {
        bool stopped = false;
        // Due unsolicited bytes go out first, between requests, so they never interleave with a
        // reply that handle writes on this same thread.
        const int untilUnsolicited = deliverUnsolicited(stopped);
        if (stopped)
            return;
        // Without a partial frame poll may wait indefinitely; with one it wakes after ResyncGap to
        // check the frame's age. An earlier unsolicited deadline shortens either wait.
        int timeout = pending.isEmpty() ? -1 : static_cast<int>(ResyncGap.count());
        if (untilUnsolicited >= 0)
            timeout = timeout < 0 ? untilUnsolicited : std::min(timeout, untilUnsolicited);
        const int ready = ::poll(fds, 2, timeout);
        {
            std::lock_guard lock(mutex_);
            // Checked after every wake, so the destructor's eventfd write ends the loop promptly.
            if (stop_)
                return;
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            // The eventfd counter is drained; otherwise it would stay readable and make every poll
            // return at once.
            uint64_t wakes = 0;
            (void)!::read(wakeFd_, &wakes, sizeof wakes);
        }
        // A timeout, or only the eventfd fired: there is no data, so only the age of a partial
        // frame is checked before the timeout is recomputed.
        if (ready == 0 || (ready > 0 && !(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))) {
            if (!pending.isEmpty() && Clock::now() - lastRead >= ResyncGap)
                pending.clear();
            continue;
        }
        // Reached on a poll error, or when the master reports hang-up or error without readable
        // data; EINTR just polls again.
        if (ready < 0 || !(fds[0].revents & POLLIN)) {
            if (ready < 0 && errno == EINTR)
                continue;
            if (!pauseUntil(Clock::now() + std::chrono::milliseconds(10)))  // a hang-up: do not spin
                return;
            continue;
        }
        char buffer[4096];
        // A non-blocking read; a result of zero or less leaves pending unchanged.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, n);
            lastRead = Clock::now();
        }
        // Complete frames are served in arrival order, and a trailing partial frame waits for more
        // bytes: 40 bytes with 18-byte frames serve two and keep 4.
        while (pending.size() >= ByteFrame) {
            handle(pending.left(ByteFrame));
            pending.remove(0, ByteFrame);
        }
    }
}

void ProgrammerSim::sendUnsolicited(const QByteArray& bytes, std::chrono::milliseconds delay)
{
    {
        std::lock_guard lock(outboxMutex_);
        // The entry holds an absolute due time; delay 0 makes it due at once.
        outbox_.emplace_back(Clock::now() + delay, bytes);
    }
    // Wakes serve's poll so it recomputes its timeout from the new deadline.
    const uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

int ProgrammerSim::deliverUnsolicited(bool& stopped)
{
    // Loops until nothing due is left, so several due entries go out in one call.
    for (;;) {
        QByteArray due;
        int wait = -1;
        {
            std::lock_guard lock(outboxMutex_);
            const auto now = Clock::now();
            // Picks the earliest due time, not the oldest entry, so a later call with a shorter
            // delay can go first; among equal times min_element keeps the first.
            auto first = std::min_element(outbox_.begin(), outbox_.end(),
                                          [](const auto& a, const auto& b) { return a.first < b.first; });
            if (first == outbox_.end())
                return -1;
            if (first->first > now) {
                // Rounded up, e.g. 1.2 ms left gives 2, so poll never wakes before the bytes are
                // due and spins.
                wait = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(first->first - now).count());
            } else {
                due = first->second;
                // Removed under outboxMutex_ but written after it is released, so handlers can
                // keep queuing during a slow real-rate write.
                outbox_.erase(first);
            }
        }
        if (wait >= 0)
            return wait;
        bool realRate = false;
        {
            std::lock_guard lock(mutex_);
            realRate = realRate_;
        }
        // A failed write means the simulator is stopping, and stopped tells serve to exit.
        if (!write(due, realRate)) {
            stopped = true;
            return -1;
        }
        ++unsolicitedSent_;
    }
}

void ProgrammerSim::handle(const QByteArray& raw)
{
    // Taken before any work, so real-rate pacing counts the request's wire time from its arrival.
    const auto received = Clock::now();
    LogEntry entry;
    entry.request = parse(raw);
    std::optional<Fault> fault;
    bool realRate = false;
    std::function<void(const LogEntry&)> logger;
    {
        std::lock_guard lock(mutex_);
        realRate = realRate_;
        logger = logger_;
        // The probe gets a fixed reply frame, padded with zero bytes or cut to probeReplyLength_;
        // no fault is applied to it.
        if (entry.request.isProbe) {
            entry.reply = CodificaPac(QStringLiteral("090000020000000000"))
                              .leftJustified(probeReplyLength_, '\0', true);
        } else if (!entry.request.packet.isEmpty()) {
            // A Refusal fault skips answer entirely, so a refused write never reaches memory.
            fault = takeFault(entry.request);
            const std::optional<QString> reply = fault && fault->kind == FaultKind::Refusal
                ? std::optional<QString>(refusal(entry.request))
                : answer(entry.request);
            // Under Silence answer still runs, so a write is stored although no reply is sent. A
            // handler that returns nothing also leaves the reply empty.
            if (reply && !(fault && fault->kind == FaultKind::Silence))
                entry.reply = applyFault(*reply, fault);
        }
        if (fault)
            entry.fault = fault->kind;
        log_.push_back(entry);  // before the reply leaves: whoever gets the reply finds it logged
    }
    // Runs outside the lock, so the logger may call the simulator's accessors.
    if (logger)
        logger(entry);
    // The request's own bytes take their wire time before the programmer can answer.
    if (realRate && !pauseUntil(received + ByteTime * ByteFrame))
        return;
    // An empty reply writes no bytes, though a Late fault still delays the return.
    send(entry.reply, fault, realRate);
}

std::optional<QString> ProgrammerSim::answer(const Request& r)
{
    // Runs with mutex_ held; a handler gets memory_ itself and may change it.
    if (const auto handler = handlers_.find(r.command); handler != handlers_.end())
        return handler->second(r, memory_);
    const QString address = hex4(r.address);
    switch (r.command) {
    case 0x01:
        // 090000, then the chip's type constant in two decimal digits, then ten zeros: 18 digits
        // in all.
        return QStringLiteral("090000%1%2").arg(static_cast<int>(tipoMemOf(chip_)), 2, 10, QLatin1Char('0'))
            .arg(QString(10, QLatin1Char('0')));
    case 0x02: {
        if (chip_ == Chip::None)
            return refusal(r);
        QByteArray block;
        // Six bytes from the address, wrapping past the end: on a 2048-byte chip a read at 0x07FE
        // returns 0x07FE, 0x07FF, then 0x0000 to 0x0003.
        for (int i = 0; i < 6; ++i)
            block.append(static_cast<char>(memoryByte(r.address + i)));
        return QStringLiteral("0A") + address + QString::fromLatin1(block.toHex().toUpper());
    }
    case 0x03:
        if (chip_ == Chip::None)
            return refusal(r);
        // The data is stored before the echo is built, so the 0B reply repeats exactly what was
        // written.
        storeBytes(r.address, QByteArray::fromHex(r.data.toLatin1()));
        return QStringLiteral("0B") + address + r.data;
    default:
        return refusal(r);
    }
}

std::optional<Fault> ProgrammerSim::takeFault(const Request& request)
{
    // The first matching fault in the order added wins; later faults are not consulted for this
    // request.
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->when && !it->when(request))
            continue;
        // Copied first, because erasing invalidates the iterator.
        const Fault hit = *it;
        // times counts down per hit: 2 spoils two requests and is erased on the second. Any value
        // of zero or less is never counted down or erased.
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return hit;
    }
    return std::nullopt;
}

QByteArray ProgrammerSim::applyFault(const QString& reply, const std::optional<Fault>& fault)
{
    QString packet = reply;
    // Adds one to byte 0 modulo 256, e.g. 0A becomes 0B and FF becomes 00.
    if (fault && fault->kind == FaultKind::WrongCommand)
        packet.replace(0, 2, hex4((packet.left(2).toUInt(nullptr, 16) + 1) & 0xFF).right(2));
    // Adds 6 to the address, wrapping at 0xFFFF: 0010 becomes 0016.
    if (fault && fault->kind == FaultKind::WrongAddress)
        packet.replace(2, 4, hex4((packet.mid(2, 4).toUInt(nullptr, 16) + 6) & 0xFFFF));
    // Adds one, modulo 256, to byte 3, the first data byte.
    if (fault && fault->kind == FaultKind::WrongEcho)
        packet.replace(6, 2, hex4((packet.mid(6, 2).toUInt(nullptr, 16) + 1) & 0xFF).right(2));
    QByteArray frame = CodificaPac(packet);
    // Flips the low bit of the second byte of pair param in the encoded frame: param 0 touches
    // byte 1 and param 8 touches byte 17.
    if (fault && fault->kind == FaultKind::BrokenPair)
        frame[2 * fault->param + 1] = static_cast<char>(frame[2 * fault->param + 1] ^ 0x01);
    if (fault && fault->kind == FaultKind::Length)
        frame = frame.leftJustified(fault->param, '\0', true);
    return frame;
}

bool ProgrammerSim::send(const QByteArray& bytes, const std::optional<Fault>& fault, bool realRate)
{
    // Late: the whole reply waits param ms; only a stop ends the wait early.
    if (fault && fault->kind == FaultKind::Late && !pauseUntil(Clock::now() + std::chrono::milliseconds(fault->param)))
        return false;
    if (fault && fault->kind == FaultKind::Split) {
        // Split: the first half, rounded down, then the rest after param ms; 18 bytes go as 9 and
        // 9, 17 bytes as 8 and 9.
        const qsizetype half = bytes.size() / 2;
        return write(bytes.left(half), realRate)
            && pauseUntil(Clock::now() + std::chrono::milliseconds(fault->param))
            && write(bytes.mid(half), realRate);
    }
    return write(bytes, realRate);
}

bool ProgrammerSim::write(const QByteArray& bytes, bool realRate)
{
    if (!realRate)
        return writeAll(bytes);
    // Deadlines advance from one start time, so time spent writing does not add up; the first byte
    // leaves one ByteTime after the call.
    auto due = Clock::now();
    for (char byte : bytes) {
        due += ByteTime;
        if (!pauseUntil(due) || !writeAll(QByteArray(1, byte)))
            return false;
    }
    return true;
}

bool ProgrammerSim::writeAll(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The master is non-blocking, so partial writes and EAGAIN are expected; the loop resumes
        // from done.
        const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
            continue;
        }
        // Only other errors end the write; EAGAIN, EINTR and a zero-byte write wait for room
        // instead.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd out{master_, POLLOUT, 0};
        ::poll(&out, 1, 50);  // the terminal's queue is full: wait for the program to read
        // Checked after each wait, so a queue nobody drains cannot hold up the destructor's join.
        std::lock_guard lock(mutex_);
        if (stop_)
            return false;
    }
    return true;
}

bool ProgrammerSim::pauseUntil(Clock::time_point due)
{
    std::unique_lock lock(mutex_);
    // True once the deadline passes, false as soon as stop_ is set; the destructor's notify_all
    // cuts the wait short.
    return !stopping_.wait_until(lock, due, [this] { return stop_; });
}

// With no chip every byte reads FF; otherwise the address wraps, so on a 2048-byte chip 0x0805
// reads byte 5.
uint8_t ProgrammerSim::memoryByte(int address) const
{
    // The chip's address counter wraps around its size, as a real EEPROM's does.
    return memory_.isEmpty() ? 0xFF : static_cast<uint8_t>(memory_[address % memory_.size()]);
}

void ProgrammerSim::storeBytes(int address, const QByteArray& bytes)
{
    // An empty socket ignores writes; the modulo wraps writes that run past the end.
    if (memory_.isEmpty())
        return;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        memory_[(address + i) % memory_.size()] = bytes[i];
}

}  // namespace sim
