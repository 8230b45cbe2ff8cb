// The bytes a later copy of the program sends to the running copy, as the running copy reads them from
// its connection. The first byte chooses how the bytes arrive in pieces (a connection delivers them in
// any split). The reader judges as soon as what arrived decides; that judgement must match the frame rule
// applied to the bytes taken until then: a 4-byte big-endian length of at most MaxInstanceMessage, exactly
// that many bytes, and UTF-8. Bytes after a complete frame that arrive later are not looked at.

#include <QByteArray>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/TextLineReader.h"
#include "fuzz/FuzzSupport.h"
#include "shell/SingleInstance.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "InstanceFrameReader: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const unsigned piece = data[0] == 0 ? 1u : data[0];  // bytes per arrival
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    kx::InstanceFrameReader reader;
    kx::InstanceFrame judged = kx::InstanceFrame::Incomplete;
    qsizetype taken = 0;
    while (taken < bytes.size() && judged == kx::InstanceFrame::Incomplete) {
        const int64_t wanted = reader.Wanted();
        if (wanted < 1) Fail("an unfinished frame wants no more bytes");
        const qsizetype n = std::min<qsizetype>({static_cast<qsizetype>(piece), bytes.size() - taken, wanted});
        judged = reader.Add(bytes.sliced(taken, n));
        taken += n;
    }

    // The rule, judged on what was taken.
    const QByteArray received = bytes.first(taken);
    if (judged == kx::InstanceFrame::Incomplete && taken < bytes.size()) Fail("bytes left unread");
    kx::InstanceFrame expected = kx::InstanceFrame::Incomplete;
    if (received.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(received.constData());
        const qsizetype whole = 4 + static_cast<qsizetype>(length);
        if (length > kx::MaxInstanceMessage || received.size() > whole)
            expected = kx::InstanceFrame::Malformed;
        else if (received.size() == whole)
            expected = kx::IsValidUtf8(std::string_view(received.constData() + 4, length))
                           ? kx::InstanceFrame::WellFormed
                           : kx::InstanceFrame::Malformed;
    }
    if (judged != expected) {
        std::fprintf(stderr, "judged %d, expected %d, after %lld of %lld bytes\n", static_cast<int>(judged),
                     static_cast<int>(expected), static_cast<long long>(taken),
                     static_cast<long long>(bytes.size()));
        Fail("the judgement differs from the frame rule");
    }
    if (judged == kx::InstanceFrame::WellFormed && reader.Message() != received.sliced(4))
        Fail("the message differs from the frame's bytes");
    return 0;
}
