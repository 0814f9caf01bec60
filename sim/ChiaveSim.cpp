/*
 * Simulates the virtual-code key behind programmer command 0x05. VirtualKey holds an ID, a code
 * range and 2048 bytes of memory: a reserve bitmap at 0x000, a programmed bitmap at 0x100 and a
 * 16-byte label at 0x760. ChiaveSim registers answer with the programmer and keeps one mutex over
 * the key, the plug flag and the test settings (refusals, broken words, queued replies), so
 * requests and setup calls see consistent state. answer reads the sub-command from packet
 * characters 2–3, the address from 4–7 and a code or data word from 8–15.
 */
#include "sim/ChiaveSim.h"

namespace sim {

namespace {

constexpr int ReserveArea = 0x000;
constexpr int ProgrammedArea = 0x100;
constexpr int LabelAddress = 0x760;

// The value is zero-padded to the given number of digits and upper-cased; for example, hex(1000,
// 8) gives "000003E8".
QString hex(uint32_t value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper(); }

// Code first + n is bit n mod 8 of byte n div 8 of an area; a cleared bit marks the state.
bool bitCleared(const QByteArray& memory, int area, uint32_t n)
{
    // For example, n = 10 reads bit 2 of byte 1 of the area. Memory starts at 0xFF, so every code
    // starts free.
    return !(uint8_t(memory[area + int(n / 8)]) & (1u << (n % 8)));
}
void clearBit(QByteArray& memory, int area, uint32_t n)
{
    memory[area + int(n / 8)] = char(uint8_t(memory[area + int(n / 8)]) & ~(1u << (n % 8)));
}

}  // namespace

VirtualKey VirtualKey::fresh(int32_t id, uint32_t first, uint32_t last)
{
    VirtualKey k;
    k.id = id;
    k.first = first;
    k.last = last;
    return k;
}

void VirtualKey::setLabel(const QString& label)
{
    // Longer labels are cut to 16 characters, and each character keeps only its low byte.
    const QString padded = (label + QString(16, QLatin1Char(' '))).left(16);
    for (int i = 0; i < 16; ++i)
        memory[LabelAddress + i] = char(padded.at(i).unicode() & 0xFF);
}

QString VirtualKey::label() const
{
    QString s;
    for (int i = 0; i < 16; ++i)
        s += QChar(uint8_t(memory[LabelAddress + i]));
    return s;
}

void VirtualKey::reserve(uint32_t code) { clearBit(memory, ReserveArea, code - first); }
void VirtualKey::program(uint32_t code) { clearBit(memory, ProgrammedArea, code - first); }

char VirtualKey::state(uint32_t code) const
{
    const uint32_t n = code - first;
    // The difference is unsigned, so codes below first wrap to large values and, like codes more
    // than 2047 past first, read as free.
    if (n >= 2048)
        return '0';
    // Programmed is tested first, so a code marked both reserved and programmed reads '2'.
    if (bitCleared(memory, ProgrammedArea, n))
        return '2';
    return bitCleared(memory, ReserveArea, n) ? '1' : '0';
}

int VirtualKey::reservedOrProgrammed() const
{
    int count = 0;
    // Counts each code of the range through state; when last is below first, the count is 0.
    for (uint32_t c = first; c <= last; ++c)
        count += state(c) != '0';
    return count;
}

int VirtualKey::programmed() const
{
    int count = 0;
    for (uint32_t c = first; c <= last; ++c)
        count += state(c) == '2';
    return count;
}

ChiaveSim::ChiaveSim(ProgrammerSim& programmer)
{
    programmer.registerCommand(0x05, [this](const Request& r, QByteArray&) { return answer(r); });
}

void ChiaveSim::plug(const VirtualKey& key)
{
    std::lock_guard lock(mutex_);
    key_ = key;
    plugged_ = true;
}

void ChiaveSim::unplug()
{
    std::lock_guard lock(mutex_);
    plugged_ = false;
}

VirtualKey ChiaveSim::key() const
{
    std::lock_guard lock(mutex_);
    return key_;
}

bool ChiaveSim::plugged() const
{
    std::lock_guard lock(mutex_);
    return plugged_;
}

void ChiaveSim::program(uint32_t code)
{
    std::lock_guard lock(mutex_);
    key_.program(code);
}

void ChiaveSim::refuseReservations(uint32_t code, int times)
{
    std::lock_guard lock(mutex_);
    refusals_[code] = times;
}

void ChiaveSim::breakWord(uint16_t address)
{
    std::lock_guard lock(mutex_);
    brokenWords_.insert(address);
}

void ChiaveSim::repairWords()
{
    std::lock_guard lock(mutex_);
    brokenWords_.clear();
}

void ChiaveSim::queueReplies(const QString& subCommand, const QStringList& replies)
{
    std::lock_guard lock(mutex_);
    queued_[subCommand] += replies;
}

std::optional<QString> ChiaveSim::answer(const Request& r)
{
    std::lock_guard lock(mutex_);
    const QString p = r.packet;
    const QString sub = p.mid(2, 2);
    // Queued replies take precedence even over an unplugged key; an empty queued text becomes
    // nullopt, meaning no reply.
    if (auto q = queued_.find(sub); q != queued_.end() && !q->second.isEmpty()) {
        const QString reply = q->second.takeFirst();
        return reply.isEmpty() ? std::nullopt : std::optional<QString>(reply);
    }
    if (!plugged_)
        return QStringLiteral("0D80") + QString(14, QLatin1Char('0'));
    const auto data = [](const QString& head, uint32_t value) { return head + hex(value, 8) + QStringLiteral("04"); };
    const uint16_t address = uint16_t(p.mid(4, 4).toUInt(nullptr, 16));
    const uint32_t code = p.mid(8, 8).toUInt(nullptr, 16);
    if (sub == "00")
        return data(QStringLiteral("0D000000"), key_.first);
    if (sub == "01")
        return data(QStringLiteral("0D010000"), key_.last);
    if (sub == "02")
        return data(QStringLiteral("0D020000"), uint32_t(key_.id));
    if (sub == "03") {
        // The offset shifts only the first counter; each counter is sent as 4 hex digits.
        const int used = key_.reservedOrProgrammed() + key_.counterOffset;
        return QStringLiteral("0D030000") + hex(uint32_t(used), 4) + hex(uint32_t(key_.programmed()), 4) +
               QStringLiteral("04");
    }
    if (sub == "04") {
        // A broken word echoes address + 4 but still returns the four bytes at the real address; &
        // 0x7FF keeps the read inside the 2048-byte memory.
        const uint16_t shown = brokenWords_.count(address) ? uint16_t(address + 4) : address;
        return QStringLiteral("0D04") + hex(shown, 4) +
               QString::fromLatin1(key_.memory.mid(address & 0x7FF, 4).toHex().toUpper()) + QStringLiteral("04");
    }
    if (sub == "05") {
        // The 8 hex digits become the 4 bytes written, wrapping at 0x800; the reply echoes the
        // address and the data.
        const QByteArray bytes = QByteArray::fromHex(p.mid(8, 8).toLatin1());
        for (int i = 0; i < 4; ++i)
            key_.memory[(address + i) & 0x7FF] = bytes[i];
        return QStringLiteral("0D05") + p.mid(4, 12) + QStringLiteral("04");
    }
    // Reservation (06) and state query (08) are answered only for codes in the key's range; other
    // codes fall through to the refusal.
    if ((sub == "06" || sub == "08") && code >= key_.first && code <= key_.last) {
        if (sub == "06") {
            auto refusal = refusals_.find(code);
            // A pending refusal is used up and the state stays as it is; otherwise only a free
            // code is reserved, so reserved or programmed codes are unchanged.
            if (refusal != refusals_.end() && refusal->second > 0)
                --refusal->second;
            else if (key_.state(code) == '0')
                key_.reserve(code);
        }
        return QStringLiteral("0D08000") + QChar::fromLatin1(key_.state(code)) + hex(code, 8) + QStringLiteral("04");
    }
    // The reply keeps the request after its first two characters, prefixed with 08.
    return QStringLiteral("08") + p.mid(2);  // another request, or a code outside the key: refused
}

}  // namespace sim
