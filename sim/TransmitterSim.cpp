/*
 * Plays the transmitter-programming dialogue on the simulated programmer. The constructor
 * registers a handler for command 04 that answers start, continue and abort requests. It queues
 * the user's later frames as unsolicited bytes, each delayed by pauseMs times its pause count. The
 * handler runs on the programmer's thread with the programmer's lock held, so it reaches the
 * programmer only through sendUnsolicited, which has a lock of its own. mutex_ guards the user
 * script and the dialogue state shared with setUser, resume and the counters. Queued frames leave
 * only after the reply in hand, because the programmer delivers unsolicited bytes between
 * requests.
 */
#include "sim/TransmitterSim.h"

#include "link/FormatoMemoria.h"
#include "link/Pacchetto.h"

#include <utility>

namespace sim {

namespace {

// Each of these is a whole 18-digit packet, compared or sent as is.
const QString Cancel = QStringLiteral("0C") + QString(16, QLatin1Char('0'));
const QString Continue = QStringLiteral("04") + QString(15, QLatin1Char('0')) + QStringLiteral("2");
const QString Abort = QStringLiteral("04") + QString(16, QLatin1Char('0'));

// A 0C packet whose last two digits are the given ones; answer uses 01 or 02 after a start, and
// act uses 03.
QString ready(const char* last) { return QStringLiteral("0C") + QString(14, QLatin1Char('0')) + QLatin1String(last); }

// Encodes a code as an eight-digit word with every channel flag off; codeOfWord reverses it and
// discards the flags.
QString word(int32_t code) { return CodCanali2Hex(code, false, false, false, false); }

int32_t codeOfWord(const QString& hex8)
{
    int32_t code = 0;
    bool a, b, c, d;
    Hex2CodCanali(hex8, code, a, b, c, d);
    return code;
}

}  // namespace

TransmitterSim::TransmitterSim(ProgrammerSim& programmer, ChiaveSim* key) : programmer_(programmer), key_(key)
{
    // The lambda keeps this, so the TransmitterSim must stay alive while the programmer may serve
    // 04 requests.
    programmer.registerCommand(0x04, [this](const Request& r, QByteArray&) { return answer(r); });
}

void TransmitterSim::setUser(const TxUser& user)
{
    std::lock_guard lock(mutex_);
    user_ = user;
}

void TransmitterSim::resume()
{
    std::lock_guard lock(mutex_);
    user_.idleFrom.reset();
    // The left-over step is taken and cleared in one move, then replayed one pause from now; with
    // idleFrom cleared, the user no longer stops.
    if (const std::optional<TxStep> step = std::exchange(idleAt_, std::nullopt))
        act(*step, 1);
}

int TransmitterSim::programmed() const
{
    std::lock_guard lock(mutex_);
    return programmed_;
}

int32_t TransmitterSim::lastCode() const
{
    std::lock_guard lock(mutex_);
    return lastCode_;
}

std::optional<QString> TransmitterSim::answer(const Request& r)
{
    std::lock_guard lock(mutex_);
    if (r.packet == Continue) {
        // A continue counts only after the new transmitter's key frame, and neither case gets a
        // reply.
        if (awaitingDecision_)
            act(TxStep::ProgKey, 1);
        awaitingDecision_ = false;
        return std::nullopt;
    }
    if (r.packet == Abort) {
        awaitingDecision_ = false;
        if (user_.silentAborts != 0) {
            // Subtracting the comparison lowers a positive count by one and leaves -1 unchanged,
            // so -1 silences every abort.
            user_.silentAborts -= user_.silentAborts > 0;
            return std::nullopt;
        }
        return Cancel;
    }
    idleAt_.reset();
    // A start: the replacement carries the old code's word in bytes 1-4, a virtual code its
    // digits in bytes 5-8.
    awaitingDecision_ = false;
    // Any non-zero digit in bytes 1-4 means a replacement. All zeros mean a virtual code, read as
    // hex from digits 10-17.
    mode_ = r.packet.mid(2, 8) != QLatin1String("00000000") ? 0 : 1;
    code_ = mode_ == 0 ? codeOfWord(r.packet.mid(2, 8)) : static_cast<int32_t>(r.packet.mid(10, 8).toUInt(nullptr, 16));
    // Silent starts are used up before cancelStart is checked: with both set, the first starts go
    // unanswered and the later ones are cancelled.
    if (user_.silentStarts > 0) {
        --user_.silentStarts;
        return std::nullopt;
    }
    if (user_.cancelStart)
        return Cancel;
    // act queues its frame before the ready reply is returned, yet the reply still leaves first.
    act(mode_ == 0 ? TxStep::TxKey : TxStep::ProgKey, 1);
    return ready(mode_ == 0 ? "01" : "02");
}

void TransmitterSim::act(TxStep step, int pauses)
{
    // The step order makes idleFrom cover its own step and every later one: idleFrom ProgKey stops
    // both ProgKey and Result.
    if (user_.idleFrom && *user_.idleFrom <= step) {
        idleAt_ = step;
        return;
    }
    const bool broken = user_.brokenFrame == step;
    if (user_.esc == step) {
        send(Cancel, pauses, broken);
        return;
    }
    switch (step) {
    case TxStep::TxKey:
        awaitingDecision_ = true;
        send(QStringLiteral("0C") + word(user_.newCode) + QStringLiteral("00000000"), pauses, broken);
        return;
    case TxStep::ProgKey:
        // Both frames go as one queued write at the ProgKey delay. The result is built now, and
        // this path does not consult brokenFrame or an esc at Result.
        if (user_.keyAndResultTogether) {
            programmer_.sendUnsolicited(CodificaPac(ready("03")) + CodificaPac(result()),
                                        std::chrono::milliseconds(user_.pauseMs * pauses));
            return;
        }
        send(ready("03"), pauses, broken);
        // One pause more: with pauseMs 1500 the key frame leaves after 1.5 s and the result after
        // 3 s, both counted from now.
        act(TxStep::Result, pauses + 1);
        return;
    case TxStep::Result:
        send(result(), pauses, broken);
        return;
    }
}

QString TransmitterSim::result()
{
    // Counted when the result is built, which happens when it is queued, not when it is written.
    ++programmed_;
    if (mode_ == 1) {
        lastCode_ = code_;
        if (key_ && user_.keyMarks)
            key_->program(static_cast<uint32_t>(code_));
        return QStringLiteral("0C") + word(0) + word(code_);
    }
    lastCode_ = user_.newCode;
    // The replaced code is the start request's code shifted by replacedOffset.
    return QStringLiteral("0C") + word(code_ + user_.replacedOffset) + word(user_.newCode);
}

void TransmitterSim::send(const QString& packet, int pauses, bool broken)
{
    QByteArray frame = CodificaPac(packet);
    // Flips the low bit of frame byte 1.
    if (broken)
        frame[1] = static_cast<char>(frame[1] ^ 0x01);
    programmer_.sendUnsolicited(frame, std::chrono::milliseconds(user_.pauseMs * pauses));
}

}  // namespace sim
